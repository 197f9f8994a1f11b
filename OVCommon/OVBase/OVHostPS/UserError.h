#pragma once

#include <stdexcept>

namespace OV {

// A failure told to the user in words: the entry shows what() in the host's error string (or an
// alert), the preview in its message box.
class UserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace OV
