#include "FilterHost/Services/HostOptions.h"

#include <array>
#include <utility>

namespace FilterHost {

std::optional<HostFeature> HostOptions::FeatureNamed(const std::string& word) {
    static const std::array<std::pair<const char*, HostFeature>, 12> names{{
        {"channel-ports", HostFeature::ChannelPorts},
        {"color-space", HostFeature::ColorSpace},
        {"registry", HostFeature::Registry},
        {"descriptors", HostFeature::Descriptors},
        {"properties", HostFeature::Properties},
        {"display", HostFeature::Display},
        {"color-picker", HostFeature::ColorPicker},
        {"dummy-channels", HostFeature::DummyChannels},
        {"alternate-layouts", HostFeature::AlternateLayouts},
        {"big-document", HostFeature::BigDocument},
        {"handle-procs", HostFeature::HandleProcs},
        {"error-string", HostFeature::ErrorString},
    }};
    for (const auto& [name, feature] : names)
        if (word == name)
            return feature;
    return std::nullopt;
}

}  // namespace FilterHost
