#pragma once

#include <stdexcept>

namespace FilterHost {

// Content that does not have the expected form; what() says what is wrong and where (a JSON
// path such as /descriptor/ZnEw/unit).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace FilterHost
