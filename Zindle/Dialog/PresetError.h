#pragma once

#include <stdexcept>

namespace Zindle {

// A preset that cannot be saved, read or listed; the text says why, for the user.
class PresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Zindle
