/*
 * Flattens the host's linked channel lists into one ordered vector, pairing each channel with the
 * offset that moves an image rectangle onto it. ForRead and ForWrite choose the lists and the way
 * offsets are derived, Append walks the links, and Place later applies a stored offset to a
 * rectangle. Composite channels go in ahead of transparency, and SkipShown counts planes in that
 * order. The entries point into the document description, so a source must not outlive it.
 */
#include "OVHostPS/Pixels/ChannelSource.h"

#include <iterator>

namespace OV::Host::PS {

namespace {

// Lists longer than this are taken as a cycle in the host's links.
constexpr size_t kMaxChannels = 4096;

const FilterChannelInfo* TargetOrMerged(const FilterDocumentInfo& doc) {
    return doc.targetCompositeChannels ? doc.targetCompositeChannels : doc.mergedCompositeChannels;
}

// The offset a channel's bounds give: their top-left, unless they start where the merged
// composite's do or the channel always covers the document. No channel, no offset.
void OffsetOf(const FilterChannelInfo* channel, const FilterDocumentInfo& doc, int32_t& top, int32_t& left) {
    top = left = 0;
    if (!channel || channel->channelType == FILTER_CHANNEL_DOCUMENT_SIZED)
        return;
    const FilterChannelInfo* merged = doc.mergedCompositeChannels;
    const int32_t mergedTop = merged ? merged->bounds.top : 0;
    const int32_t mergedLeft = merged ? merged->bounds.left : 0;
    // Both coordinates have to match for the offset to be dropped. With the merged composite at
    // (0, 0), a channel at top 0, left 20 keeps the offset (0, 20); with the merged composite also
    // at (0, 20), the same channel gets (0, 0).
    if (channel->bounds.top == mergedTop && channel->bounds.left == mergedLeft)
        return;
    top = channel->bounds.top;
    left = channel->bounds.left;
}

}  // namespace

void ChannelSource::Append(const FilterChannelInfo* list, Offset offset, const FilterChannelInfo* origin,
                           const FilterDocumentInfo& doc) {
    // The cap applies to the whole vector, so two appended lists share it, and a list that links
    // back to itself ends here instead of looping forever.
    for (const FilterChannelInfo* c = list; c && channels_.size() < kMaxChannels; c = c->next) {
        Channel channel{c, 0, 0};
        OffsetOf(offset == Offset::OwnBounds ? c : origin, doc, channel.top, channel.left);
        channels_.push_back(channel);
    }
}

std::optional<ChannelSource> ChannelSource::ForRead(const FilterDocumentInfo& doc, int32_t source) {
    ChannelSource result;
    if (source == 1) {
        // The selection is placed by the target composite's offset, not by its own bounds. Without
        // a target the origin is null and the offset stays zero.
        result.Append(doc.selection, Offset::Origin, doc.targetCompositeChannels, doc);
        return result;
    }
    if (source >= 2) {
        const int64_t index = int64_t(source) - 2;
        // Source 2 is layer 0, so with three layers source 4 is the last valid one and source 5
        // gives no result.
        if (!doc.layers || index >= doc.layerCount)
            return std::nullopt;
        const FilterLayerInfo& layer = doc.layers[index];
        result.Append(layer.compositeChannels, Offset::Origin, layer.compositeChannels, doc);
        result.Append(layer.transparency, Offset::Origin, layer.compositeChannels, doc);
        return result;
    }
    const bool target = doc.targetCompositeChannels != nullptr;
    const FilterChannelInfo* composite = target ? doc.targetCompositeChannels : doc.mergedCompositeChannels;
    const FilterChannelInfo* transparency = target ? doc.targetTransparency : doc.mergedTransparency;
    // Merged channels get a null origin and therefore a zero offset.
    const FilterChannelInfo* origin = target ? composite : nullptr;
    result.Append(composite, Offset::Origin, origin, doc);
    result.Append(transparency, Offset::Origin, origin, doc);
    return result;
}

std::optional<ChannelSource> ChannelSource::ForWrite(const FilterDocumentInfo& doc) {
    ChannelSource result;
    const bool target = doc.targetCompositeChannels != nullptr;
    result.Append(TargetOrMerged(doc), Offset::OwnBounds, nullptr, doc);
    result.Append(target ? doc.targetTransparency : doc.mergedTransparency, Offset::OwnBounds, nullptr, doc);
    return result;
}

int32_t ChannelSource::CompositeVersion(const FilterDocumentInfo& doc) {
    const FilterChannelInfo* list = TargetOrMerged(doc);
    return list ? list->version : 0;
}

void ChannelSource::SkipShown(int32_t count) {
    auto channel = channels_.begin();
    // Hidden channels passed on the way are dropped too, while those after the count-th shown one
    // stay. For shown, hidden, shown, shown and a count of 2, the first three go. A count of zero
    // drops nothing, and one beyond the shown channels empties the source.
    for (int32_t shown = 0; shown < count && channel != channels_.end(); ++channel)
        if (channel->info->shown)
            ++shown;
    channels_.erase(channels_.begin(), channel);
}

Rect ChannelSource::Place(const Rect& rect, const Channel& channel) {
    return {rect.top + channel.top, rect.left + channel.left, rect.bottom + channel.top, rect.right + channel.left};
}

}  // namespace OV::Host::PS
