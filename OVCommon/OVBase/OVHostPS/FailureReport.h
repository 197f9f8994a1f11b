#pragma once

#include "FilterAPI/FilterTypes.h"

#include <optional>
#include <string>

namespace OV::Host::PS {

// What the host is told of a failure: the result code and, when the failure has words for the
// user, the message. The one translation of an exception, for the dispatcher and the preview.
struct FailureReport {
    // FILTER_OK when the thrower already wrote the result (ErrorAlreadySet).
    FilterResult code = FILTER_OK;
    std::optional<std::string> message;

    // The report of the exception being handled; call it inside a catch block. Out of memory
    // and a cancel have their codes and no message; any other exception the error string's code
    // with its what() ("Unknown error" when it has none).
    static FailureReport OfCurrentException() noexcept;
};

}  // namespace OV::Host::PS
