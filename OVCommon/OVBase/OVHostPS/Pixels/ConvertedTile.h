#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OV::Host::PS {

class ImageBuffer;
class SampleConverter;

// A private output buffer converted into another form (the document's mode and depth) as
// interleaved rows, the whole tile before any of it is written: a conversion that fails ends
// the write-back with the document as it was.
class ConvertedTile {
public:
    ConvertedTile(const ImageBuffer& out, int32_t mode, int32_t depth, SampleConverter& converter);

    // Samples per pixel in the converted rows.
    int32_t Channels() const { return channels_; }
    size_t RowBytes() const { return rowBytes_; }
    // Row y of the buffer's rect, converted.
    uint8_t* Row(int32_t y) { return samples_.data() + size_t(y - top_) * rowBytes_; }

private:
    int32_t top_;
    int32_t channels_;
    size_t rowBytes_;
    std::vector<uint8_t> samples_;
};

}  // namespace OV::Host::PS
