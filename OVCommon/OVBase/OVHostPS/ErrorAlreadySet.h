#pragma once

namespace OV::Host::PS {

// Raised by code that has already written a non-zero result code; the entry leaves the result
// as it is.
struct ErrorAlreadySet {};

}  // namespace OV::Host::PS
