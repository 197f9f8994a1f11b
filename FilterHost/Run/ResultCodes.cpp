/*
 * Maps each known result code to a fixed phrase for messages, without changing or judging the code
 * itself.
 */
#include "FilterHost/Run/ResultCodes.h"

namespace FilterHost {

std::string ResultCodes::Meaning(FilterResult code) {
    switch (code) {
    case FILTER_OK:
        return "no error";
    case FILTER_ERR_PARAM:
        return "a parameter was wrong (or a channel to write has no write port)";
    case FILTER_ERR_MEMORY:
        return "out of memory";
    case FILTER_ERR_CANCEL:
        return "cancelled";
    case FILTER_ERR_NO_ENTRY:
        return "a descriptor key has no entry";
    case FILTER_ERR_NO_DESCRIPTOR:
        return "no descriptor could be opened";
    case FILTER_ERR_BAD_PARAMETERS:
        return "the filter has no settings yet (apply it before repeating it)";
    case FILTER_ERR_HOST_CAPABILITY:
        return "the host lacks a service the plug-in needs, or a pixel service failed";
    case FILTER_ERR_STRING:
        return "the plug-in reported an error";
    case FILTER_ERR_SUITE_MISSING:
        return "a suite the plug-in needs is not offered";
    // A plug-in can return a number that is not listed here, so the number itself is kept in the
    // text: an unlisted 1234 becomes "error 1234".
    default:
        return "error " + std::to_string(code);
    }
}

}  // namespace FilterHost
