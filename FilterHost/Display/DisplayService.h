#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Display/PixelMapPainter.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/Suites/HostExtension.h"
#include "FilterHost/Suites/ServiceHost.h"

#include <string>

namespace FilterHost {

// The display callback (gone with `--without display`) and the display's scale factor behind
// the property 'HDPI'. The callback draws a pixel map into the FilterDisplayContext the
// plug-in passes (PixelMapPainter); a map it cannot show is refused with FILTER_ERR_PARAM and
// the reason on the log. Its pixels per logical unit are the display's scale factor, or 1
// without property services (the plug-in then cannot know of the scale). Constructing it
// joins host's runs; it must live as long as host runs plug-ins.
class DisplayService : public HostExtension {
public:
    DisplayService(ServiceHost& host, const HostOptions& options, HostLog& log);

    void BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) override;
    void EndRun(FilterRecord& record) override;

    FilterResult Display(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow, int32_t dstCol,
                         void* platformContext);

private:
    // Draws, or says on the log (call names the request) why not.
    FilterResult Drawn(const std::string& call, const FilterPixelMap* source, const FilterRect32* srcRect,
                       int32_t dstRow, int32_t dstCol, void* platformContext);
    static FilterResult DisplayProc(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow,
                                    int32_t dstCol, void* platformContext);

    HostLog& log_;
    bool offered_;
    bool scaled_;
    PixelMapPainter painter_;
    ActiveInstance<DisplayService> active_;
};

}  // namespace FilterHost
