#include "FilterHost/Suites/PixelServices.h"

namespace FilterHost {

PixelServices::PixelServices(ServiceHost& host, const HostOptions& options, HostLog& log) {
    if (options.Offers(HostFeature::ChannelPorts)) {
        ports_.emplace(log, host.Stats(), options.memoryLimit);
        host.Suites().Register(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION, ChannelPortsSuite::Procs());
    }
    if (options.Offers(HostFeature::ColorSpace)) {
        colors_.emplace(log);
        host.Suites().Register(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION, ColorSpaceSuite::Procs());
    }
    host.AddExtension(*this);
}

void PixelServices::BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) {
    if (!ports_)
        return;
    description_.emplace(input, output, *ports_);
    record.documentInfo = description_->Info();
}

void PixelServices::EndRun(FilterRecord& record) {
    // The info came from description_, so the record lets go of it before the description is
    // destroyed.
    record.documentInfo = nullptr;
    description_.reset();
    if (ports_)
        ports_->EndRun();
}

}  // namespace FilterHost
