#include "FilterHost/Files/StaleTemporaries.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace FilterHost {

namespace {

namespace fs = std::filesystem;

constexpr size_t kSuffixBytes = 6;

// The process id in ".<anything>.<pid>.XXXXXX" after `prefix`, or 0 when the name is not that
// of a temporary of the prefix's target.
pid_t WriterOf(const std::string& temporary, const std::string& prefix) {
    if (!temporary.starts_with(prefix))
        return 0;
    const char* first = temporary.data() + prefix.size();
    const char* last = temporary.data() + temporary.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    const bool suffixFollows = end < last && *end == '.' && size_t(last - end) == kSuffixBytes + 1;
    return error == std::errc() && end > first && suffixFollows && pid > 0 ? pid : 0;
}

// The names in each folder this process has written into that may be temporaries, as the
// folder was listed the first time; each is given out once.
class Listings {
public:
    std::vector<std::string> TakeStartingWith(const fs::path& folder, const std::string& prefix) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0)
            return {};
        const std::lock_guard<std::mutex> hold(lock_);
        auto [listing, fresh] = folders_.try_emplace({info.st_dev, info.st_ino});
        if (fresh)
            listing->second = Candidates(folder);
        std::vector<std::string> taken;
        std::erase_if(listing->second, [&](const std::string& name) {
            const bool match = name.starts_with(prefix);
            if (match)
                taken.push_back(name);
            return match;
        });
        return taken;
    }

private:
    // The hidden names in the folder, the only ones a temporary can have.
    static std::vector<std::string> Candidates(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.size() > kSuffixBytes + 3)
                names.push_back(std::move(name));
        }
        return names;
    }

    std::mutex lock_;
    std::map<std::pair<dev_t, ino_t>, std::vector<std::string>> folders_;
};

}  // namespace

std::string StaleTemporaries::Prefix(const fs::path& name) { return "." + name.string() + "."; }

void StaleTemporaries::Remove(const fs::path& folder, const fs::path& name) {
    static Listings listings;
    const std::string prefix = Prefix(name);
    for (const std::string& candidate : listings.TakeStartingWith(folder, prefix)) {
        const pid_t writer = WriterOf(candidate, prefix);
        if (writer != 0 && kill(writer, 0) != 0 && errno == ESRCH)
            unlink((folder / candidate).c_str());
    }
}

}  // namespace FilterHost
