#pragma once

#include "FilterAPI/FilterSuites.h"
#include "OVHostPS/Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace OV::Host::PS {

// The channels of the document description that one read or write goes through, in order
// (a composite list continued by its transparency list), each with the offset at which the
// image's rectangles lie on it.
class ChannelSource {
public:
    struct Channel {
        const FilterChannelInfo* info;
        int32_t top;   // moves an image rectangle down ...
        int32_t left;  // ... and right onto the channel
    };

    // Source 0: the target's channels, else the merged ones; 1: the selection; n >= 2: layer
    // n - 2. None when the document has no such layer or list. One offset serves every
    // channel: that of the target's (sources 0, 1) or the layer's composite.
    static std::optional<ChannelSource> ForRead(const FilterDocumentInfo& doc, int32_t source);
    // The target's channels, else the merged ones, each with the offset of its own bounds.
    static std::optional<ChannelSource> ForWrite(const FilterDocumentInfo& doc);
    // The version of the target (else merged) composite list; 0 when there is none.
    static int32_t CompositeVersion(const FilterDocumentInfo& doc);

    // Drops the channels up to and including the count-th shown one.
    void SkipShown(int32_t count);
    bool Empty() const { return channels_.empty(); }
    const std::vector<Channel>& Channels() const { return channels_; }
    // The first channel (the source must not be empty).
    const FilterChannelInfo& First() const { return *channels_.front().info; }
    // rect of the image as it lies on the channel.
    static Rect Place(const Rect& rect, const Channel& channel);

private:
    // Where a channel's offset comes from: one channel for the whole list, or its own bounds.
    enum class Offset { Origin, OwnBounds };

    ChannelSource() = default;
    void Append(const FilterChannelInfo* list, Offset offset, const FilterChannelInfo* origin,
                const FilterDocumentInfo& doc);

    std::vector<Channel> channels_;
};

}  // namespace OV::Host::PS
