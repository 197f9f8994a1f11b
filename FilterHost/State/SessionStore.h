#pragma once

#include "FilterHost/Base/HostLog.h"
#include "FilterHost/State/SessionState.h"

#include <filesystem>
#include <string>

namespace FilterHost {

// `<identifier>.session` in the state folder: the data handle and parameter block a plug-in
// left with the host, kept between invocations as a running editor keeps them. A JSON object
// {"identifier": ..., "data": HEX or null, "parameters": HEX or null}, written atomically.
class SessionStore {
public:
    SessionStore(std::filesystem::path folder, std::string identifier);

    std::filesystem::path File() const { return folder_ / (identifier_ + ".session"); }

    // The stored state; empty when there is none. A file that cannot be read or is corrupt is
    // reported through log and ignored, and so is an empty data handle.
    SessionState Load(HostLog& log) const;
    // Writes the state (temporary file in the folder, flushed to disk, renamed over the old
    // one); throws FileError when it cannot.
    void Save(const SessionState& state) const;

private:
    std::filesystem::path folder_;
    std::string identifier_;
};

}  // namespace FilterHost
