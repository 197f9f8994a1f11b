// The filter run of the host object: tiles, passes, pixel acquisition and write-back, and the
// requests of the record's advance protocol.

#include "OVHostPS/Host.h"
#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Pixels/ChannelPortIO.h"
#include "OVHostPS/Pixels/ClassicIO.h"
#include "OVHostPS/Pixels/ExtraBuffers.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Pixels/TileGrid.h"
#include "OVHostPS/RectMath.h"
#include "OVHostPS/UserError.h"

#include <memory>

namespace OV::Host::PS {

namespace {

// Progress folds the levels from index 0 up, so indexes 0 and 1 nest inside a tile.
constexpr size_t kTileLevel = 2;
constexpr int16_t kPadWhite = 255;

bool IsSampleDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

}  // namespace

void Host::Fail(FilterResult code) { Record().Fail(code); }

void Host::RunFilter(Parameters& set) {
    inDialog = false;
    cancelled = false;
    if (!IsSampleDepth(Depth()) || !IsSampleDepth(ImageModes::BitsPerSample(WorkingMode(filterRecord->imageMode))))
        throw UserError("Images of this mode cannot be filtered");
    int32_t tileHeight = filterRecord->outTileHeight;
    int32_t tileWidth = filterRecord->outTileWidth;
    if (tileHeight <= 0 || tileWidth <= 0)
        tileHeight = tileWidth = TileGrid::kDefaultTileSize;
    const Rect whole = GetFilterRect();
    scale = 1.0f;
    PrepareRenderLate(set, whole, PrepareRender(set, whole));
    TileSize(whole, tileWidth, tileHeight);
    const TileGrid grid(whole, tileWidth, tileHeight);
    ProgressLevel& tiles = progressLevels[kTileLevel];
    tiles = {0, uint64_t(grid.Count()), 1};
    for (int64_t row = 0; row < grid.Rows(); ++row) {
        for (int64_t column = 0; column < grid.Columns(); ++column) {
            RunTile(set, grid.Tile(row, column), whole);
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
    const PixelCall call = Call();
    ImageBuffer in(call);
    ImageBuffer out(call);
    ImageBuffer mask(call);
    ExtraBuffers extraBuffers(call, extras.size());
    Acquire(in, 0, area, documentMode, planes, pass, 1.0f, extras.empty());
    for (size_t i = 0; i < extras.size(); ++i)
        Acquire(extraBuffers[i], extras[i].source, extras[i].rect, documentMode, planes, pass, 1.0f, false);
    // The mask comes last: a converting read ends by dropping the data the host still holds.
    if (filterRecord->haveMask && RenderUsesMask())
        Acquire(mask, 1, MaskRect(set, tile, whole), FILTER_MODE_GRAY, 1, 0, 1.0f, true);
    if (!NoOutput()) {
        if (in.ImageMode() != documentMode || (WantsPlanar() && !filterRecord->supportsAlternateLayouts)) {
            out.AllocateLike(in, tile);
        } else {
            if (WantsPlanar())
                filterRecord->wantLayout = FILTER_LAYOUT_PLANAR;
            SetOutputPlanes(RenderPerPlane() ? pass : 0, RenderPerPlane() ? 1 : in.planes);
            SetOutRect(tile);
            Advance();
            out.WrapOutput(call, tile);
        }
    }
    FollowDeliveredData(in, mask);
    in.imageBounds = out.imageBounds = mask.imageBounds = whole;
    Render(set, in, out, mask, extraBuffers.First());
    if (!NoOutput())
        WriteBack(out, pass);
    ResetRequests(true);
}

// Every advance may deliver the data still requested at another address; views follow it.
void Host::FollowDeliveredData(ImageBuffer& in, ImageBuffer& mask) {
    if (!in.storage.Address() && in.Data())
        in.WrapInput(Call(), GetInRect());
    if (!mask.storage.Address() && mask.Data())
        mask.WrapMask(Call(), GetMaskRect());
}

void Host::Acquire(ImageBuffer& buffer, int32_t source, const Rect& rect, int32_t mode, int32_t planes,
                   int32_t firstPlane, float wanted, bool direct) {
    const int32_t working = WorkingMode(mode);
    const bool forMask = source == 1;
    buffer.Reset();
    if (forMask && !filterRecord->haveMask)
        return;
    const float effective = EffectiveScale(wanted);
    SetScale(buffer, forMask, effective);
    filterRecord->inputPadding = filterRecord->maskPadding = kPadWhite;
    const PixelCall call = Call();
    if (rect.IsEmpty()) {
        buffer.AllocatePrivate(call, rect, working, planes, WantsPlanar());
    } else if (channelPorts && filterRecord->documentInfo &&
               !(wanted == 1.0f && ImageModes::IsHighDepth(working) &&
                 ChannelSource::CompositeVersion(*filterRecord->documentInfo) < 3)) {
        ChannelPortIO(call).Acquire(buffer, source, rect, working, planes, firstPlane, wanted);
    } else {
        ClassicIO(call).Acquire(buffer, source, rect, working, planes, firstPlane, direct);
    }
    SetScale(buffer, forMask, effective);
    buffer.imageBounds = RectMath::Multiply(GetFilterRect(), buffer.scale);
}

void Host::WriteBack(const ImageBuffer& out, int32_t firstPlane) {
    // A view of the host's output needs no writing: the next advance takes it.
    if (inDialog || !out.storage.Address())
        return;
    const FilterDocumentInfo* doc = filterRecord->documentInfo;
    if (channelPorts && doc && ChannelSource::CompositeVersion(*doc) >= 3)
        ChannelPortIO(Call()).WriteBack(out, firstPlane);
    else
        ClassicIO(Call()).WriteBack(out, firstPlane);
}

void Host::ReadScaled(ImageBuffer& buffer, const ImageBuffer& source, const Rect& rect, float wanted) {
    if (!channelPorts)
        Fail(FILTER_ERR_HOST_CAPABILITY);
    ChannelPortIO(Call()).ReadScaled(buffer, source, rect, wanted);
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

void Host::Advance() { Record().Advance(); }

void Host::ClearPending() { Record().ClearPending(); }

void Host::SetOutputPlanes(int32_t first, int32_t count) { Record().SetOutputPlanes(first, count); }

}  // namespace OV::Host::PS
