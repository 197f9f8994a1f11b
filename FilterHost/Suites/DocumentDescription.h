#pragma once

#include "FilterAPI/FilterSuites.h"
#include "FilterHost/Documents/Document.h"
#include "FilterHost/Suites/ChannelPortsSuite.h"

#include <deque>
#include <vector>

namespace FilterHost {

// The document description of a run (the record's documentInfo), version 3 throughout. The
// document is one layer that covers it (channel bounds = the whole document, so no layer
// offset): the target composite is its colour channels, the target transparency its
// transparency plane when it has one, each with a read port over the input and a write port
// into the output; the merged composite and merged transparency are the same channels,
// read-only; the selection, when there is one, is one 8-bit read-only channel. No layer mask
// and no alpha channels. layers holds the one layer ("Background" when it has no
// transparency, else "Layer 1"), the target.
class DocumentDescription {
public:
    DocumentDescription(const Document& input, OutputDocument& output, ChannelPortsSuite& ports);
    DocumentDescription(const DocumentDescription&) = delete;
    DocumentDescription& operator=(const DocumentDescription&) = delete;

    FilterDocumentInfo* Info() { return &info_; }

private:
    struct Channel {
        int32_t plane;
        int16_t type;
        const char* name;
    };
    // A list of channels over planes of source (null when there are none). With an output the
    // channels are the target's and get write ports into it.
    FilterChannelInfo* List(const std::vector<Channel>& channels, const SourceImage& source, OutputDocument* output,
                            ChannelPortsSuite& ports);
    static std::vector<Channel> ColorChannels(const Document& document);

    std::deque<FilterChannelInfo> channels_;
    FilterLayerInfo layer_{};
    FilterDocumentInfo info_{};
};

}  // namespace FilterHost
