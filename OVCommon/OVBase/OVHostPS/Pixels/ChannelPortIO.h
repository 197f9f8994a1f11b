#pragma once

#include "FilterAPI/FilterSuites.h"
#include "OVHostPS/Pixels/ChannelSource.h"
#include "OVHostPS/Pixels/PixelCall.h"
#include "OVHostPS/Rect.h"

#include <cstdint>
#include <vector>

namespace OV::Host::PS {

class ImageBuffer;

// Pixel access through the host's ChannelPorts suite: the document's channels read into and
// written from image buffers, converting where the buffer's mode is not the document's. Every
// suite call holds the host lock; a failed one ends the stage with -30900.
class ChannelPortIO {
public:
    // call offers the ChannelPorts suite.
    explicit ChannelPortIO(const PixelCall& call);

    // Acquire's channel-port path: buffer gets rect of source (as in Host::Acquire) in
    // workingMode. Reads map the filter rectangle onto the filter rectangle × scale. Without
    // the channels asked for, the buffer stays empty; planes without a channel read as the
    // largest sample.
    void Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t workingMode, int32_t planes,
                 int32_t firstPlane, float scale);
    // Writes out into the target's channels from the firstPlane-th shown one on.
    void WriteBack(const ImageBuffer& out, int32_t firstPlane);
    // Resamples source over rect at scale into buffer through a temporary port.
    void ReadScaled(ImageBuffer& buffer, const ImageBuffer& source, const Rect& rect, float scale);

private:
    struct Form {
        int32_t mode;
        int32_t depth;
    };

    Form ReadForm(int32_t source, const FilterChannelInfo& first) const;
    Form DocumentForm(const FilterChannelInfo& first) const;
    void ReadPlanes(ImageBuffer& buffer, const ChannelSource& channels, bool everyChannel, float scale);
    void ReadConverted(ImageBuffer& buffer, const std::vector<ChannelSource::Channel>& shown, Form from, float scale);
    void WriteConverted(const ImageBuffer& out, const std::vector<ChannelSource::Channel>& shown, Form to);
    void Read(const ChannelSource::Channel& channel, const Rect& area, const FilterPixelMemoryDesc& into, float scale);
    void Write(const ChannelSource::Channel& channel, const Rect& area, const FilterPixelMemoryDesc& from);
    FilterPixelMemoryDesc PlaneMemory(const ImageBuffer& buffer, int32_t plane) const;
    FilterPixelMemoryDesc RowMemory(void* row, int32_t channel, int32_t channels, int32_t depth, int32_t width) const;
    FilterPixelMemoryDesc Memory(void* data, int64_t rowBytes, int64_t columnBytes, int32_t depth) const;
    void Check(FilterResult status) const;

    PixelCall call_;
    const FilterChannelPortsSuite& suite_;
};

}  // namespace OV::Host::PS
