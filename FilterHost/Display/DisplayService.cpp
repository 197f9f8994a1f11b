#include "FilterHost/Display/DisplayService.h"

#include "FilterHost/Display/DisplayScale.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace FilterHost {

DisplayService::DisplayService(ServiceHost& host, const HostOptions& options, HostLog& log)
    : log_(log),
      offered_(options.Offers(HostFeature::Display)),
      scaled_(options.Offers(HostFeature::Properties)),
      active_(*this) {
    host.Properties().SetDisplayScale(&DisplayScale::Factor);
    host.AddExtension(*this);
}

void DisplayService::BeginRun(FilterRecord& record, const Document&, OutputDocument&) {
    record.displayPixels = offered_ ? &DisplayProc : nullptr;
}

void DisplayService::EndRun(FilterRecord& record) { record.displayPixels = nullptr; }

// A static function has no object, so the service comes from ActiveInstance; without one the call
// is refused.
FilterResult DisplayService::DisplayProc(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow,
                                         int32_t dstCol, void* platformContext) {
    DisplayService* service = ActiveInstance<DisplayService>::Current();
    return service ? service->Display(source, srcRect, dstRow, dstCol, platformContext)
                   : FilterResult(FILTER_ERR_HOST_CAPABILITY);
}

FilterResult DisplayService::Display(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow,
                                     int32_t dstCol, void* platformContext) {
    // This outer try also covers building the call's name and the log lines in Drawn's own
    // handlers, which can throw for lack of memory.
    try {
        const std::string call =
            "displayPixels(at row " + std::to_string(dstRow) + ", column " + std::to_string(dstCol) + ")";
        return Drawn(call, source, srcRect, dstRow, dstCol, platformContext);
    } catch (...) {
        // Nothing crosses back into the plug-in; without memory for the log line, nothing is said.
        return FILTER_ERR_MEMORY;
    }
}

FilterResult DisplayService::Drawn(const std::string& call, const FilterPixelMap* source, const FilterRect32* srcRect,
                                   int32_t dstRow, int32_t dstCol, void* platformContext) {
    try {
        // The checks run in this constructor, before the painter starts, so a refused map leaves
        // the context undrawn.
        const DisplayRequest request(source, srcRect, dstRow, dstCol, platformContext,
                                     scaled_ ? DisplayScale::Factor() : 1);
        painter_.Paint(request);
        if (log_.Enabled())
            log_.Call(call + ": " + std::to_string(request.Width()) + " x " + std::to_string(request.Height()) +
                      " pixels of mode " + std::to_string(request.Mode()) + " -> 0");
        return FILTER_OK;
    } catch (const std::invalid_argument& error) {
        log_.Problem(call + " -> " + std::to_string(FILTER_ERR_PARAM) + ": " + error.what());
        return FILTER_ERR_PARAM;
    } catch (const std::bad_alloc&) {
        log_.Problem(call + " -> " + std::to_string(FILTER_ERR_MEMORY) + ": out of memory");
        return FILTER_ERR_MEMORY;
    } catch (const std::exception& error) {
        log_.Problem(call + " -> " + std::to_string(FILTER_ERR_HOST_CAPABILITY) + ": " + error.what());
        return FILTER_ERR_HOST_CAPABILITY;
    }
}

}  // namespace FilterHost
