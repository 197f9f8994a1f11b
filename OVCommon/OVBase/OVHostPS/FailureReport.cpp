#include "OVHostPS/FailureReport.h"

#include "OVHostPS/ErrorAlreadySet.h"
#include "OVHostPS/Interrupted.h"

#include <exception>
#include <new>

namespace OV::Host::PS {

namespace {

FailureReport WithMessage(const char* message) noexcept {
    FailureReport report{FILTER_ERR_STRING, std::nullopt};
    try {
        report.message = message;
    } catch (...) {
        report.code = FILTER_ERR_MEMORY;
    }
    return report;
}

}  // namespace

FailureReport FailureReport::OfCurrentException() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return {FILTER_ERR_MEMORY, std::nullopt};
    } catch (const Interrupted&) {
        return {FILTER_ERR_CANCEL, std::nullopt};
    } catch (const ErrorAlreadySet&) {
        return {FILTER_OK, std::nullopt};
    } catch (const std::exception& error) {
        return WithMessage(error.what());
    } catch (...) {
        return WithMessage("Unknown error");
    }
}

}  // namespace OV::Host::PS
