#pragma once

#include <stdexcept>

namespace FilterHost {

// A plug-in bundle that cannot be found or loaded; what() names the file and the reason.
class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace FilterHost
