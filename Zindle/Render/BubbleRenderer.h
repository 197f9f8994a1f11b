#pragma once

#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Render/BubbleBounds.h"
#include "Zindle/Render/BubbleCell.h"
#include "Zindle/Render/BubbleFit.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <deque>
#include <memory>
#include <optional>

namespace Zindle {

// Renders the bubble over areas of the image: drawn in the cells of CellGrid, which are fixed to
// the image's origin, and copied out of them, so the pixels do not depend on how the image is cut
// into tiles. Cells the bubble cannot touch are copied from the input without drawing, with the
// same result as drawing them. The few cells that the next tiles of a row of tiles share are
// kept, for as long as the bubble, the filter rectangle and the scale stay the same.
//
// One filter run or one preview render is Reset, then Render (or RenderArea) for each of its
// tiles: the text is laid out once, when the first tile that it can reach is drawn, and every
// tile draws the lines of that layout. The layout is kept for as long as the text, its font and
// the body's size stay the same, whatever the filter rectangle, the scale and the body's place:
// a preview's zoom, pans and a drag of the bubble lay out no text again. With a Fit, the settings
// are fitted when the drawing starts (BubbleFit) and the fit is kept alike; a fit that may grow
// the body is also kept only while the body stays in its place in the same document.
class BubbleRenderer {
public:
    // The most cells kept at once (256 KiB each).
    static constexpr size_t kMaxCells = 32;

    BubbleRenderer() = default;
    // check is called before each cell is drawn and within the text's layout and drawing, so
    // that a long text is stopped within a tile (BubbleText::CancelCheck).
    explicit BubbleRenderer(BubbleText::CancelCheck check);

    // Forgets the cells kept (a new filter run or preview starts).
    void Reset();
    // The document's filter rectangle at scale 1, which a growing body stays inside. Until it
    // is set, the area of each drawing divided by its scale stands for it.
    void SetDocument(const BubbleGeometry::Area& document);

    // Writes out's tile from in, which must hold the tile's pixels, at out's planes and depth;
    // out's imageBounds is the filter rectangle. An unsupported layout leaves out as it is.
    void Render(const BubbleSettings& settings, const OV::Host::PS::ImageBuffer& in,
                const OV::Host::PS::ImageBuffer& out, float scale);
    // Blends the bubble over target, whose pixel (0, 0) is rect's top-left corner in the image.
    void RenderArea(const BubbleSettings& settings, const TileCompositor::Target& target,
                    const OV::Host::PS::Rect& rect, const BubbleGeometry::Area& area, float scale);

    // How many cells are kept now.
    size_t CellsKept() const { return cells_.size(); }
    // How many times the renderer broke a text into lines, in fits and layouts, so far.
    size_t Layouts() const { return layouts_; }

    // The text of settings laid out (fitted over the last drawing's document), kept from the last
    // drawing when it is laid out alike. The reference holds until the next call; the drawing
    // keeps the text it drew with.
    const BubbleText& TextOf(const BubbleSettings& settings) { return *SharedTextOf(settings, lastDocument_); }
    // The settings drawn for settings: fitted as TextOf fits them.
    BubbleSettings DrawnOf(const BubbleSettings& settings);

private:
    // What the cells kept were drawn from.
    struct Drawing {
        BubbleSettings settings;
        BubbleGeometry::Area area;
        float scale = 1.0f;

        friend bool operator==(const Drawing&, const Drawing&) = default;
    };

    // Stored settings over a document as drawn, and their text (laid out when first asked for,
    // unless the fit laid it out).
    struct Laid {
        BubbleSettings stored;
        BubbleGeometry::Area document;
        BubbleSettings fitted;
        std::shared_ptr<const BubbleText> text;
    };

    void Use(const Drawing& drawing);
    Laid& LaidOut(const BubbleSettings& settings, const BubbleGeometry::Area& document);
    std::shared_ptr<const BubbleText> SharedTextOf(const BubbleSettings& settings,
                                                   const BubbleGeometry::Area& document);
    // The kept cell, or the cell drawn now (in place of the oldest when as many as can be are kept).
    const BubbleCell& CellAt(const OV::Host::PS::Rect& cell);

    BubbleText::CancelCheck check_;
    std::optional<BubbleGeometry::Area> document_;
    BubbleGeometry::Area lastDocument_;
    std::optional<Laid> laid_;
    TextMeasures measures_;  // kept from one layout to the next
    size_t layouts_ = 0;
    std::optional<Drawing> drawing_;
    BubbleSettings drawn_;  // the drawing's settings, fitted
    std::optional<BubbleBounds> bounds_;
    std::deque<BubbleCell> cells_;  // oldest first
};

}  // namespace Zindle
