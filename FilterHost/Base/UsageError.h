#pragma once

#include <stdexcept>

namespace FilterHost {

// A command line that filterhost does not understand; what() says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace FilterHost
