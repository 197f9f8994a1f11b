#include "Zindle/Render/BubbleRenderer.h"

#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/RectMath.h"
#include "Zindle/Geometry/CellGrid.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace Zindle {

using OV::Host::PS::ImageBuffer;
using OV::Host::PS::Rect;

namespace {

// The sides are widened to 64 bits before subtracting, so bounds from -2,000,000,000 to
// 2,000,000,000 give 4,000,000,000 without overflow.
BubbleGeometry::Area AreaOf(const ImageBuffer& out) {
    const Rect& bounds = out.imageBounds;
    return {int64_t(bounds.right) - bounds.left, int64_t(bounds.bottom) - bounds.top, bounds.left, bounds.top};
}

// The output tile with its samples and the input's samples of the same pixels.
TileCompositor::Target TargetOf(const ImageBuffer& in, const ImageBuffer& out) {
    const Rect tile = out.GetRect();
    const Rect source = in.GetRect();
    TileCompositor::Target target;
    target.source.rowBytes = in.pixelMap.rowBytes;
    target.source.columnBytes = in.pixelMap.colBytes;
    // Moves from the input's first sample to the tile's. With an input at (0, 0), 100 bytes a row
    // and 1 a column, a tile at left 3, top 2 starts 203 bytes in.
    target.source.data = static_cast<uint8_t*>(in.Data()) + (int64_t(tile.top) - source.top) * target.source.rowBytes +
                         (int64_t(tile.left) - source.left) * target.source.columnBytes;
    target.destination = {static_cast<uint8_t*>(out.Data()), out.pixelMap.rowBytes, out.pixelMap.colBytes};
    target.width = tile.Width();
    target.height = tile.Height();
    target.planes = out.planes;
    target.depth = out.depth;
    return target;
}

// The area of a drawing at scale 1.
BubbleGeometry::Area Unscaled(const BubbleGeometry::Area& area, float scale) {
    if (scale == 1.0f)
        return area;
    const auto unscale = [scale](double v) { return std::llround(v / double(scale)); };
    return {unscale(double(area.width)), unscale(double(area.height)), int32_t(unscale(area.left)),
            int32_t(unscale(area.top))};
}

}  // namespace

BubbleRenderer::BubbleRenderer(BubbleText::CancelCheck check) : check_(std::move(check)) {}

void BubbleRenderer::Reset() {
    drawing_.reset();
    bounds_.reset();
    cells_.clear();
}

void BubbleRenderer::SetDocument(const BubbleGeometry::Area& document) { document_ = document; }

void BubbleRenderer::Render(const BubbleSettings& settings, const ImageBuffer& in, const ImageBuffer& out,
                            float scale) {
    const Rect tile = out.GetRect();
    if (tile.IsEmpty())
        return;
    assert(OV::Host::PS::RectMath::Contains(in.GetRect(), tile));
    RenderArea(settings, TargetOf(in, out), tile, AreaOf(out), scale);
}

void BubbleRenderer::RenderArea(const BubbleSettings& settings, const TileCompositor::Target& target, const Rect& rect,
                                const BubbleGeometry::Area& area, float scale) {
    if (!TileCompositor::Supports(target.planes, target.depth))
        return;
    Use({settings, area, scale});
    std::erase_if(cells_, [&rect](const BubbleCell& cell) { return CellGrid::Passed(cell.Bounds(), rect); });
    CellGrid::ForEachCell(rect, [&](const Rect& cell, const Rect& part) {
        const TileCompositor::Target piece =
            TileCompositor::Part(target, part.left - rect.left, part.top - rect.top, part.Width(), part.Height());
        // Tests the part and not its whole cell, so a cell is not drawn when the bubble reaches
        // only pixels outside this tile.
        if (bounds_->Touches(part))
            TileCompositor::Composite(piece, CellAt(cell).At(part.left, part.top));
        else
            TileCompositor::CopyUntouched(piece);
    });
}

// Cells drawn from other settings, another filter rectangle or scale are of no use any more.
void BubbleRenderer::Use(const Drawing& drawing) {
    if (drawing_ == drawing)
        return;
    Reset();
    drawing_ = drawing;
    lastDocument_ = document_ ? *document_ : Unscaled(drawing.area, drawing.scale);
    drawn_ = DrawnOf(drawing.settings);
    bounds_.emplace(drawn_, drawing.area, drawing.scale,
                    [this, document = lastDocument_] { return SharedTextOf(drawing_->settings, document); });
}

BubbleSettings BubbleRenderer::DrawnOf(const BubbleSettings& settings) {
    return BubbleFit::Apply(settings, LaidOut(settings, lastDocument_).fitted);
}

// A layout cut short by a cancel is not kept: the next drawing lays the text out again.
BubbleRenderer::Laid& BubbleRenderer::LaidOut(const BubbleSettings& settings, const BubbleGeometry::Area& document) {
    if (!laid_ || !BubbleFit::FitsAlike(laid_->stored, laid_->document, settings, document)) {
        laid_.reset();
        measures_.Trim();
        if (settings.fit == BubbleParameters::FitNone) {
            laid_ = Laid{settings, document, settings, nullptr};
        } else {
            BubbleFit::Fitted fitted = BubbleFit::Of(settings, document, check_, &measures_);
            layouts_ += fitted.layouts;
            laid_ = Laid{settings, document, fitted.settings, std::move(fitted.text)};
        }
    }
    return *laid_;
}

std::shared_ptr<const BubbleText> BubbleRenderer::SharedTextOf(const BubbleSettings& settings,
                                                               const BubbleGeometry::Area& document) {
    Laid& laid = LaidOut(settings, document);
    if (!laid.text) {
        laid.text = std::make_shared<const BubbleText>(laid.fitted, check_, BubbleText::Settle::Centred, &measures_);
        layouts_ += laid.text->Layouts();
    }
    return laid.text;
}

const BubbleCell& BubbleRenderer::CellAt(const Rect& cell) {
    const auto kept =
        std::find_if(cells_.begin(), cells_.end(), [&cell](const BubbleCell& c) { return c.Bounds() == cell; });
    if (kept != cells_.end())
        return *kept;
    if (check_)
        check_();
    const BubbleText& text = bounds_->Text();
    const auto& boxes = bounds_->LineBoxes();
    if (cells_.size() >= kMaxCells)
        cells_.pop_front();
    return cells_.emplace_back(drawn_, cell, drawing_->area, drawing_->scale, text, boxes, check_);
}

}  // namespace Zindle
