#pragma once

#include <filesystem>
#include <string>

namespace FilterHost {

// The temporaries that writers of a target leave beside it, ".<name>.<pid>.XXXXXX", and the
// removal of those whose process has ended (killed before it could clean up). A folder is
// listed once per process, when this process first writes into it, so that a batch writing
// thousands of outputs into one folder does not list it once a file; temporaries that other
// processes leave there later go at a later run.
class StaleTemporaries {
public:
    // ".<name>.": what every temporary of the target name begins with.
    static std::string Prefix(const std::filesystem::path& name);
    // Removes the temporaries of name in folder whose writer has ended. A process that still
    // runs, or that this one may not ask about, keeps its own.
    static void Remove(const std::filesystem::path& folder, const std::filesystem::path& name);
};

}  // namespace FilterHost
