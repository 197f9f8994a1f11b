#include "FilterHost/Base/HostLog.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/TerminalMessage.h"

#include <cerrno>
#include <cstring>

namespace FilterHost {

HostLog::HostLog(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {
    if (!file_)
        throw FileError(file.string() + ": cannot open the log file: " + std::strerror(errno));
}

void HostLog::Call(const std::string& line) {
    if (file_)
        std::fprintf(file_.get(), "%s\n", line.c_str());
}

void HostLog::Problem(const std::string& line) {
    TerminalMessage::Say(line);
    Call("problem: " + line);
}

}  // namespace FilterHost
