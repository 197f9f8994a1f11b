#include "OVHostPS/Pixels/ChannelPortIO.h"

#include "OVHostPS/HostLock.h"
#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ConvertedTile.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/SampleFill.h"
#include "OVHostPS/RectMath.h"

#include <algorithm>
#include <cstdint>

namespace OV::Host::PS {

namespace {

using Channel = ChannelSource::Channel;

// A list at this version or above carries the host's deep channels; below it, deep channels
// are read and written as 8 bits.
constexpr int32_t kDeepListVersion = 3;

// What a suite procedure the host left out answers.
constexpr FilterResult kNoService = FILTER_ERR_HOST_CAPABILITY;

std::vector<Channel> Shown(const ChannelSource& source) {
    std::vector<Channel> shown;
    for (const Channel& channel : source.Channels())
        if (channel.info->shown)
            shown.push_back(channel);
    return shown;
}

// Depth 16 with list version 2 gives true; depth 16 with version 3, or depth 8 with either, gives
// false.
bool ReadAsEightBits(const FilterChannelInfo& channel) {
    return channel.depth > 8 && channel.version < kDeepListVersion;
}

Rect RowOf(const Rect& rect, int32_t y) { return {y, rect.left, y + 1, rect.right}; }

// Disposes of a temporary port when the read ends, also by an exception.
class TemporaryPort {
public:
    TemporaryPort(const FilterChannelPortsSuite& suite, FilterChannelPort port) : suite_(suite), port_(port) {}
    ~TemporaryPort() {
        if (suite_.disposePort)
            suite_.disposePort(port_);
    }
    TemporaryPort(const TemporaryPort&) = delete;
    TemporaryPort& operator=(const TemporaryPort&) = delete;

private:
    const FilterChannelPortsSuite& suite_;
    FilterChannelPort port_;
};

}  // namespace

ChannelPortIO::ChannelPortIO(const PixelCall& call) : call_(call), suite_(*call.channelPorts) {}

void ChannelPortIO::Check(FilterResult status) const {
    if (status != FILTER_OK)
        call_.Fail(FILTER_ERR_HOST_CAPABILITY);
}

FilterPixelMemoryDesc ChannelPortIO::Memory(void* data, int64_t rowBytes, int64_t columnBytes, int32_t depth) const {
    if (rowBytes > INT32_MAX / 8 || columnBytes > INT32_MAX / 8)
        call_.Fail(FILTER_ERR_HOST_CAPABILITY);
    return {data, int32_t(rowBytes * 8), int32_t(columnBytes * 8), 0, depth};
}

FilterPixelMemoryDesc ChannelPortIO::PlaneMemory(const ImageBuffer& buffer, int32_t plane) const {
    const Rect rect = buffer.GetRect();
    return Memory(buffer.SampleAt(rect.top, rect.left, plane), buffer.pixelMap.rowBytes, buffer.pixelMap.colBytes,
                  buffer.depth);
}

FilterPixelMemoryDesc ChannelPortIO::RowMemory(void* row, int32_t channel, int32_t channels, int32_t depth,
                                               int32_t width) const {
    const int64_t sampleBytes = depth / 8;
    return Memory(static_cast<uint8_t*>(row) + channel * sampleBytes, int64_t{width} * channels * sampleBytes,
                  channels * sampleBytes, depth);
}

ChannelPortIO::Form ChannelPortIO::ReadForm(int32_t source, const FilterChannelInfo& first) const {
    Form form{call_.record->imageMode, call_.Depth()};
    if (source == 1) {
        form.depth = first.depth;
        form.mode = first.depth == 16 ? FILTER_MODE_GRAY16 : first.depth == 32 ? FILTER_MODE_GRAY32 : FILTER_MODE_GRAY;
    }
    if (ReadAsEightBits(first))
        form = {ImageModes::EightBitCounterpart(form.mode), 8};
    return form;
}

ChannelPortIO::Form ChannelPortIO::DocumentForm(const FilterChannelInfo& first) const { return ReadForm(0, first); }

void ChannelPortIO::Read(const Channel& channel, const Rect& area, const FilterPixelMemoryDesc& into, float scale) {
    const FilterChannelInfo& info = *channel.info;
    HostLock::Scope lock(call_.lock);
    if (info.version >= kDeepListVersion && info.depth == into.depth && scale == 1.0f) {
        FilterRect32 placed = ChannelSource::Place(area, channel);
        Check(suite_.readPixelsFromLevel ? suite_.readPixelsFromLevel(info.port, 0, &placed, &into) : kNoService);
        return;
    }
    const Rect whole = call_.FilterRect();
    const FilterScalingInfo scaling{ChannelSource::Place(whole, channel), RectMath::Multiply(whole, scale)};
    FilterRect32 read = area;
    Check(suite_.readScaledPixels ? suite_.readScaledPixels(info.port, &read, &scaling, &into) : kNoService);
}

void ChannelPortIO::Write(const Channel& channel, const Rect& area, const FilterPixelMemoryDesc& from) {
    FilterRect32 placed = ChannelSource::Place(area, channel);
    HostLock::Scope lock(call_.lock);
    Check(suite_.writePixelsToBaseLevel ? suite_.writePixelsToBaseLevel(channel.info->writePort, &placed, &from)
                                        : kNoService);
}

void ChannelPortIO::Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t workingMode, int32_t planes,
                            int32_t firstPlane, float scale) {
    buffer.scale = scale;
    call_.SetRates(source == 1, scale);
    auto channels = ChannelSource::ForRead(*call_.record->documentInfo, source);
    if (!channels)
        return;
    channels->SkipShown(firstPlane);
    if (channels->Empty())
        return;
    call_.ClearPending();
    const bool selection = source == 1;
    const Form from = ReadForm(source, channels->First());
    buffer.AllocatePrivate(call_, rect, selection ? from.mode : workingMode, selection ? 1 : planes, call_.wantsPlanar);
    const bool sameSpace = ImageModes::ColorSpace(from.mode) == ImageModes::ColorSpace(buffer.ImageMode());
    if (from.mode == buffer.ImageMode() || (sameSpace && channels->First().version >= kDeepListVersion))
        ReadPlanes(buffer, *channels, selection, scale);
    else
        ReadConverted(buffer, Shown(*channels), from, scale);
}

// everyChannel is set for source 1, whose channel is read even if not shown. Without it, channels
// shown, hidden, shown and three planes give planes 0 and 1 the first and third channel, and
// SampleFill handles plane 2.
void ChannelPortIO::ReadPlanes(ImageBuffer& buffer, const ChannelSource& channels, bool everyChannel, float scale) {
    auto next = channels.Channels().begin();
    const auto end = channels.Channels().end();
    for (int32_t plane = 0; plane < buffer.planes; ++plane) {
        while (next != end && !everyChannel && !next->info->shown)
            ++next;
        if (next == end) {
            SampleFill::Plane(buffer, plane);
            continue;
        }
        Read(*next++, buffer.GetRect(), PlaneMemory(buffer, plane), scale);
    }
}

// Row by row: the shown channels side by side in the document's form, then converted into the
// buffer's form (and spread over the planes of a planar buffer).
void ChannelPortIO::ReadConverted(ImageBuffer& buffer, const std::vector<Channel>& shown, Form from, float scale) {
    const Rect rect = buffer.GetRect();
    const int32_t width = rect.Width();
    const int32_t channels = buffer.PlanesInMode(from.mode);
    const auto read = int32_t(std::min<size_t>(shown.size(), size_t(std::max(channels, 0))));
    std::vector<uint8_t> sourceRow(size_t(width) * size_t(channels) * size_t(from.depth / 8));
    std::vector<uint8_t> interleaved(
        buffer.IsPlanar() ? size_t(width) * size_t(buffer.planes) * size_t(buffer.depth / 8) : 0);
    SampleConverter converter = call_.Converter();
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t c = 0; c < read; ++c)
            Read(shown[size_t(c)], RowOf(rect, y), RowMemory(sourceRow.data(), c, channels, from.depth, width), scale);
        SampleFill::Channels(sourceRow.data(), from.depth, width, channels, read);
        uint8_t* row = buffer.SampleAt(y, rect.left, 0);
        void* target = buffer.IsPlanar() ? static_cast<void*>(interleaved.data()) : row;
        converter.ConvertRow(sourceRow.data(), from.mode, from.depth, target, buffer.ImageMode(), buffer.depth, width,
                             channels);
        if (buffer.IsPlanar())
            buffer.ScatterRow(interleaved.data(), row);
    }
}

void ChannelPortIO::WriteBack(const ImageBuffer& out, int32_t firstPlane) {
    auto target = ChannelSource::ForWrite(*call_.record->documentInfo);
    target->SkipShown(firstPlane);
    std::vector<Channel> shown = Shown(*target);
    if (shown.empty() || out.GetRect().IsEmpty())
        return;
    const Form to = DocumentForm(*shown.front().info);
    const bool sameMode = out.ImageMode() == to.mode;
    const int32_t planes = sameMode ? out.planes : out.PlanesInMode(to.mode);
    shown.resize(std::min<size_t>(shown.size(), size_t(std::max(planes, 0))));
    // Nothing is written unless every channel to be written can be.
    for (const Channel& channel : shown)
        if (!channel.info->writePort)
            call_.Fail(FILTER_ERR_PARAM);
    if (!sameMode)
        return WriteConverted(out, shown, to);
    for (size_t plane = 0; plane < shown.size(); ++plane)
        Write(shown[plane], out.GetRect(), PlaneMemory(out, int32_t(plane)));
}

void ChannelPortIO::WriteConverted(const ImageBuffer& out, const std::vector<Channel>& shown, Form to) {
    const Rect rect = out.GetRect();
    SampleConverter converter = call_.Converter();
    ConvertedTile converted(out, to.mode, to.depth, converter);
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (size_t c = 0; c < shown.size(); ++c)
            Write(shown[c], RowOf(rect, y),
                  RowMemory(converted.Row(y), int32_t(c), converted.Channels(), to.depth, rect.Width()));
}

void ChannelPortIO::ReadScaled(ImageBuffer& buffer, const ImageBuffer& source, const Rect& rect, float scale) {
    buffer.AllocateLike(source, rect);
    buffer.imageBounds = RectMath::Multiply(source.imageBounds, scale);
    const FilterRect32 bounds = source.GetRect();
    if (buffer.GetRect().IsEmpty() || Rect(bounds).IsEmpty())
        return;
    HostLock::Scope lock(call_.lock);
    FilterChannelPort port = nullptr;
    if (!suite_.newPort || suite_.newPort(&port, &bounds, buffer.depth) != FILTER_OK || !port)
        call_.Fail(FILTER_ERR_HOST_CAPABILITY);
    TemporaryPort temporary(suite_, port);
    const FilterScalingInfo scaling{source.imageBounds, buffer.imageBounds};
    for (int32_t plane = 0; plane < buffer.planes; ++plane) {
        FilterRect32 written = bounds;
        const FilterPixelMemoryDesc from = PlaneMemory(source, plane);
        Check(suite_.writePixelsToBaseLevel ? suite_.writePixelsToBaseLevel(port, &written, &from) : kNoService);
        FilterRect32 read = buffer.GetRect();
        const FilterPixelMemoryDesc into = PlaneMemory(buffer, plane);
        Check(suite_.readScaledPixels ? suite_.readScaledPixels(port, &read, &scaling, &into) : kNoService);
    }
}

}  // namespace OV::Host::PS
