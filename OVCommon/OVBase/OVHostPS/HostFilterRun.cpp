// The filter run of the host object: tiles, passes, pixel acquisition and write-back, and the
// requests of the record's advance protocol.

#include "OVHostPS/Host.h"
#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ChannelPortIO.h"
#include "OVHostPS/Pixels/ClassicIO.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/TileGrid.h"

#include <memory>
#include <stdexcept>

namespace OV::Host::PS {

namespace {

// Progress folds the levels from index 0 up, so indexes 0 and 1 nest inside a tile.
constexpr size_t kTileLevel = 2;
constexpr int16_t kPadWhite = 255;

// The extra inputs of one pass side by side, so that a render can step from the first on.
class ExtraBuffers {
public:
    // Each ImageBuffer is constructed with the host, so raw room is taken for all of them and each
    // is built in place. allocator_ has to stay declared before buffers_, whose initialiser uses
    // it.
    ExtraBuffers(Host* host, size_t count) : count_(count), buffers_(allocator_.allocate(count)) {
        for (size_t i = 0; i < count; ++i)
            std::construct_at(buffers_ + i, host);
    }
    ~ExtraBuffers() {
        std::destroy_n(buffers_, count_);
        allocator_.deallocate(buffers_, count_);
    }
    ExtraBuffers(const ExtraBuffers&) = delete;
    ExtraBuffers& operator=(const ExtraBuffers&) = delete;

    ImageBuffer& operator[](size_t i) { return buffers_[i]; }
    // Without extras the render gets null and not the address of an empty block.
    ImageBuffer* First() { return count_ ? buffers_ : nullptr; }

private:
    std::allocator<ImageBuffer> allocator_;
    size_t count_;
    ImageBuffer* buffers_;
};

bool IsSampleDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

}  // namespace

// The code is written before the throw, because Dispatch adds no result of its own for
// ErrorAlreadySet.
void Host::Fail(FilterResult code) {
    SetResult(code);
    throw ErrorAlreadySet();
}

void Host::RunFilter(Parameters& set) {
    inDialog = false;
    cancelled = false;
    // Both the document's depth and that of the working mode must be 8, 16 or 32 bits; the text
    // thrown otherwise ends up in ReportError.
    if (!IsSampleDepth(Depth()) || !IsSampleDepth(ImageModes::BitsPerSample(WorkingMode(filterRecord->imageMode))))
        throw std::runtime_error("Images of this mode cannot be filtered");
    int32_t tileHeight = filterRecord->outTileHeight;
    int32_t tileWidth = filterRecord->outTileWidth;
    if (tileHeight <= 0 || tileWidth <= 0)
        tileHeight = tileWidth = TileGrid::kDefaultTileSize;
    const Rect whole = GetFilterRect();
    scale = 1.0f;
    // The effect is prepared once for the whole area, before the tile size is settled.
    PrepareRenderLate(set, whole, PrepareRender(set, whole));
    TileSize(whole, tileWidth, tileHeight);
    const TileGrid grid(whole, tileWidth, tileHeight);
    ProgressLevel& tiles = progressLevels[kTileLevel];
    tiles = {0, uint64_t(grid.Count()), 1};
    for (int64_t row = 0; row < grid.Rows(); ++row) {
        for (int64_t column = 0; column < grid.Columns(); ++column) {
            RunTile(set, grid.Tile(row, column), whole);
            // With 4 tiles and no other level in use, the first report is 1000 of 4000. The count
            // goes up only afterwards, or the finished tile would be counted twice.
            if (grid.Count() >= 2) {
                Progress(false, 1, 1);
                ++tiles.done;
            }
        }
    }
}

void Host::RunTile(Parameters& set, const Rect& tile, const Rect& whole) {
    ResetRequests(true);
    std::vector<ExtraInput> extras;
    const Rect area = InputRect(set, tile, whole, extras);
    // Per-plane rendering of a three-plane document makes passes 0, 1 and 2, which share the areas
    // asked for above. Otherwise the first pass takes every plane.
    for (int32_t pass = 0; pass < filterRecord->planes; ++pass) {
        RunPass(set, tile, whole, area, extras, pass);
        if (!RenderPerPlane())
            break;
    }
}

void Host::RunPass(Parameters& set, const Rect& tile, const Rect& whole, const Rect& area,
                   const std::vector<ExtraInput>& extras, int32_t pass) {
    const int32_t documentMode = filterRecord->imageMode;
    const int32_t planes = RenderPerPlane() ? 1 : -1;
    ImageBuffer in(this);
    ImageBuffer out(this);
    ImageBuffer mask(this);
    ExtraBuffers extraBuffers(this, extras.size());
    Acquire(in, 0, area, documentMode, planes, pass, 1.0f, extras.empty());
    for (size_t i = 0; i < extras.size(); ++i)
        Acquire(extraBuffers[i], extras[i].source, extras[i].rect, documentMode, planes, pass, 1.0f, false);
    // The mask comes last: a converting read ends by dropping the data the host still holds.
    if (filterRecord->haveMask && RenderUsesMask())
        Acquire(mask, 1, MaskRect(set, tile, whole), FILTER_MODE_GRAY, 1, 0, 1.0f, true);
    if (!NoOutput()) {
        // The output is private when the input's mode differs from the document's or the host
        // cannot supply the planar layout wanted. Otherwise it views host memory, and layout,
        // planes and rectangle are set before the advance, which delivers what WrapOutput then
        // views.
        if (in.ImageMode() != documentMode || (WantsPlanar() && !filterRecord->supportsAlternateLayouts)) {
            out.AllocateLike(in, tile);
        } else {
            if (WantsPlanar())
                filterRecord->wantLayout = FILTER_LAYOUT_PLANAR;
            SetOutputPlanes(RenderPerPlane() ? pass : 0, RenderPerPlane() ? 1 : in.planes);
            SetOutRect(tile);
            Advance();
            out.WrapOutput(tile);
        }
    }
    FollowDeliveredData(in, mask);
    in.imageBounds = out.imageBounds = mask.imageBounds = whole;
    Render(set, in, out, mask, extraBuffers.First());
    if (!NoOutput())
        WriteBack(out, pass);
    // For an output view this is the advance that hands the rendered pixels over, so it has to
    // follow Render.
    ResetRequests(true);
}

// Every advance may deliver the data still requested at another address; views follow it.
void Host::FollowDeliveredData(ImageBuffer& in, ImageBuffer& mask) {
    // Data without storage of its own marks a view of host memory; private and empty buffers are
    // left alone.
    if (!in.storage.Address() && in.Data())
        in.WrapInput(GetInRect());
    if (!mask.storage.Address() && mask.Data())
        mask.WrapMask(GetMaskRect());
}

void Host::Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t mode, int32_t planes,
                   int32_t firstPlane, float wanted, bool direct) {
    const int32_t working = WorkingMode(mode);
    const bool forMask = source == 1;
    // The reset comes first, so a selection the document does not have leaves an empty buffer and
    // no earlier pixels.
    buffer.Reset();
    if (forMask && !filterRecord->haveMask)
        return;
    const float effective = EffectiveScale(wanted);
    SetScale(buffer, forMask, effective);
    filterRecord->inputPadding = filterRecord->maskPadding = kPadWhite;
    if (rect.IsEmpty()) {
        buffer.AllocatePrivate(rect, working, planes, WantsPlanar());
    } else if (channelPorts && filterRecord->documentInfo &&
               !(wanted == 1.0f && ImageModes::IsHighDepth(working) &&
                 ChannelSource::CompositeVersion(*filterRecord->documentInfo) < 3)) {
        // Deep pixels at scale 1.0 from a composite version below 3 take the classic way instead,
        // as do reads without channel ports or document information.
        ChannelPortIO(*this).Acquire(buffer, source, rect, working, planes, firstPlane, wanted);
    } else {
        ClassicIO(*this).Acquire(buffer, source, rect, working, planes, firstPlane, direct);
    }
    // Sets the scale and both rates again, whatever the read did to them, since the bounds below
    // use buffer.scale: a filter rectangle 1000 by 800 at 0.5 gives 500 by 400.
    SetScale(buffer, forMask, effective);
    buffer.imageBounds = ScaleRect(GetFilterRect(), buffer.scale);
}

void Host::WriteBack(const ImageBuffer& out, int32_t firstPlane) {
    // A view of the host's output needs no writing: the next advance takes it.
    if (inDialog || !out.storage.Address())
        return;
    const FilterDocumentInfo* doc = filterRecord->documentInfo;
    // Writing through channel ports needs composite version 3 or later at every depth, which is
    // stricter than the test for reading.
    if (channelPorts && doc && ChannelSource::CompositeVersion(*doc) >= 3)
        ChannelPortIO(*this).WriteBack(out, firstPlane);
    else
        ClassicIO(*this).WriteBack(out, firstPlane);
}

void Host::ReadScaled(ImageBuffer& buffer, const ImageBuffer& source, const Rect& rect, float wanted) {
    if (!channelPorts)
        Fail(FILTER_ERR_HOST_CAPABILITY);
    ChannelPortIO(*this).ReadScaled(buffer, source, rect, wanted);
}

void Host::AcquirePreview(ImageBuffer& buffer, int32_t source, const Rect& rect, float wanted) {
    Acquire(buffer, source, rect, PreviewMode(), -1, 0, wanted, false);
}

void Host::ResetRequests(bool advance) {
    SetInRect({});
    SetOutRect({});
    SetMaskRect({});
    filterRecord->inLoPlane = filterRecord->inHiPlane = 0;
    filterRecord->outLoPlane = filterRecord->outHiPlane = 0;
    filterRecord->inPreDummyPlanes = filterRecord->inPostDummyPlanes = 0;
    filterRecord->outPreDummyPlanes = filterRecord->outPostDummyPlanes = 0;
    if (advance)
        Advance();
}

void Host::Advance() {
    if (!filterRecord->advanceState)
        Fail(FILTER_ERR_HOST_CAPABILITY);
    FilterResult status;
    {
        // The lock is released at the end of this block, before Fail can throw.
        HostLock::Scope lock(&hostLock);
        status = filterRecord->advanceState();
    }
    if (status != FILTER_OK)
        Fail(status);
}

void Host::ClearPending() {
    if (!filterRecord->inData && !filterRecord->maskData)
        return;
    // Only the input and mask requests are emptied; the output request goes into the advance
    // unchanged.
    SetInRect({});
    SetMaskRect({});
    Advance();
}

void Host::SetOutputPlanes(int32_t first, int32_t count) {
    const int32_t planes = filterRecord->planes;
    filterRecord->outPostDummyPlanes = 0;
    // With 3 document planes, first 0 and count 4 give one dummy plane and the range 0 to 2. The
    // high plane is inclusive, so a single plane has equal ends.
    if (first + count > planes) {
        if (!filterRecord->supportsDummyChannels)
            Fail(FILTER_ERR_HOST_CAPABILITY);
        filterRecord->outPostDummyPlanes = int16_t(first + count - planes);
        count = planes - first;
    }
    filterRecord->outLoPlane = int16_t(first);
    filterRecord->outHiPlane = int16_t(first + count - 1);
}

}  // namespace OV::Host::PS
