#pragma once

namespace OV {

// Raised when the user cancelled; the entry turns it into the cancel result.
struct Interrupted {};

}  // namespace OV
