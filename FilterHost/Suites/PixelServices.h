#pragma once

#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/Suites/ChannelPortsSuite.h"
#include "FilterHost/Suites/ColorSpaceSuite.h"
#include "FilterHost/Suites/DocumentDescription.h"
#include "FilterHost/Suites/HostExtension.h"
#include "FilterHost/Suites/ServiceHost.h"

#include <optional>

namespace FilterHost {

// The host's pixel services: the ChannelPorts suite with the document description in the
// record (both gone with `--without channel-ports`) and the ColorSpace suite (gone with
// `--without color-space`). Constructing it registers the suites with host and joins its runs;
// it must live as long as host runs plug-ins.
class PixelServices : public HostExtension {
public:
    PixelServices(ServiceHost& host, const HostOptions& options, HostLog& log);

    void BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) override;
    void EndRun(FilterRecord& record) override;

private:
    std::optional<ChannelPortsSuite> ports_;
    std::optional<ColorSpaceSuite> colors_;
    std::optional<DocumentDescription> description_;
};

}  // namespace FilterHost
