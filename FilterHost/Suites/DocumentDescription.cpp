#include "FilterHost/Suites/DocumentDescription.h"

#include "FilterHost/Documents/ColorConversion.h"

#include <algorithm>

namespace FilterHost {

namespace {

constexpr int32_t kNaturalTile = 256;

}  // namespace

DocumentDescription::DocumentDescription(const Document& input, OutputDocument& output, ChannelPortsSuite& ports) {
    const SourceImage pixels = SourceImage::Of(input);
    const std::vector<Channel> colors = ColorChannels(input);
    const std::vector<Channel> transparency =
        input.hasTransparency ? std::vector<Channel>{{input.colorPlanes, FILTER_CHANNEL_TRANSPARENCY, "Transparency"}}
                              : std::vector<Channel>{};
    info_.version = FILTER_DOCUMENT_INFO_VERSION;
    info_.targetCompositeChannels = List(colors, pixels, &output, ports);
    info_.targetTransparency = List(transparency, pixels, &output, ports);
    info_.mergedCompositeChannels = List(colors, pixels, nullptr, ports);
    info_.mergedCompositeCount = int32_t(colors.size());
    info_.mergedTransparency = List(transparency, pixels, nullptr, ports);
    if (input.selection)
        info_.selection =
            List({{0, FILTER_CHANNEL_SELECTION, "Selection"}}, SourceImage::SelectionOf(input), nullptr, ports);
    layer_.compositeChannels = info_.targetCompositeChannels;
    layer_.transparency = info_.targetTransparency;
    layer_.name = input.hasTransparency ? "Layer 1" : "Background";
    info_.layerCount = 1;
    info_.layers = &layer_;
    info_.targetLayerIndex = 0;
}

std::vector<DocumentDescription::Channel> DocumentDescription::ColorChannels(const Document& document) {
    switch (ColorConversion::SpaceOfMode(document.mode)) {
    case FILTER_SPACE_GRAY:
        return {{0, FILTER_CHANNEL_GRAY, "Gray"}};
    case FILTER_SPACE_RGB:
        return {{0, FILTER_CHANNEL_RED, "Red"}, {1, FILTER_CHANNEL_GREEN, "Green"}, {2, FILTER_CHANNEL_BLUE, "Blue"}};
    case FILTER_SPACE_CMYK:
        return {{0, FILTER_CHANNEL_CYAN, "Cyan"},
                {1, FILTER_CHANNEL_MAGENTA, "Magenta"},
                {2, FILTER_CHANNEL_YELLOW, "Yellow"},
                {3, FILTER_CHANNEL_BLACK, "Black"}};
    case FILTER_SPACE_LAB:
        return {{0, FILTER_CHANNEL_L, "Lightness"}, {1, FILTER_CHANNEL_A, "a"}, {2, FILTER_CHANNEL_B, "b"}};
    default: {
        std::vector<Channel> channels;
        channels.reserve(size_t(std::max(document.colorPlanes, 0)));
        for (int32_t plane = 0; plane < document.colorPlanes; ++plane)
            channels.push_back({plane, FILTER_CHANNEL_UNSPECIFIED, "Channel"});
        return channels;
    }
    }
}

FilterChannelInfo* DocumentDescription::List(const std::vector<Channel>& channels, const SourceImage& source,
                                             OutputDocument* output, ChannelPortsSuite& ports) {
    FilterChannelInfo* first = nullptr;
    FilterChannelInfo* previous = nullptr;
    for (const Channel& channel : channels) {
        FilterChannelInfo& info = channels_.emplace_back();
        info.version = FILTER_CHANNEL_INFO_VERSION;
        info.port = ports.AddReadPort(source, channel.plane);
        info.bounds = {0, 0, source.height, source.width};
        info.depth = source.depth;
        info.tileSize = {kNaturalTile, kNaturalTile};
        info.target = output ? 1 : 0;
        info.shown = 1;
        info.channelType = channel.type;
        info.name = channel.name;
        info.writePort = output ? ports.AddWritePort(*output, channel.plane) : nullptr;
        (previous ? previous->next : first) = &info;
        previous = &info;
    }
    return first;
}

}  // namespace FilterHost
