#include "FilterHost/Documents/SourceImage.h"

#include <cstring>

namespace FilterHost {

SourceImage SourceImage::Of(const Document& document) {
    return {document.pixels.data(), document.width, document.height, document.Planes(), document.depth};
}

SourceImage SourceImage::SelectionOf(const Document& document) {
    if (!document.selection)
        return {};
    return {document.selection->data(), document.width, document.height, 1, 8};
}

void SourceImage::Fill(int32_t depth, int32_t value, uint8_t* sample) {
    if (depth == 16) {
        const auto scaled = uint16_t((value * FILTER_SAMPLE16_MAX + 127) / 255);
        std::memcpy(sample, &scaled, sizeof scaled);
    } else if (depth == 32) {
        const float scaled = float(value) / 255.0f;
        std::memcpy(sample, &scaled, sizeof scaled);
    } else {
        sample[0] = uint8_t(value);
    }
}

}  // namespace FilterHost
