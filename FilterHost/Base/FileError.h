#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace FilterHost {

// A file that cannot be read or written; what() names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // errorNumber: the errno of the system call that failed.
    FileError(const std::string& what, int errorNumber) : std::runtime_error(what), errorNumber_(errorNumber) {}

    // The errno behind the error, 0 when none is known.
    int ErrorNumber() const { return errorNumber_; }
    // The disk, the user's quota or the file size limit had no room for what was written: the
    // same write may succeed once others have given their room back.
    bool OutOfSpace() const { return errorNumber_ == ENOSPC || errorNumber_ == EDQUOT || errorNumber_ == EFBIG; }

private:
    int errorNumber_ = 0;
};

}  // namespace FilterHost
