#include "Zindle/Render/BubbleBounds.h"

#include "Zindle/Render/BubbleDrawing.h"

#include <utility>

namespace Zindle {

using OV::Host::PS::Rect;

BubbleBounds::BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale,
                           TextSource text)
    : scale_(scale),
      source_(std::move(text)),
      geometry_(settings, area, scale),
      pointSize_(BubbleGeometry::PointSize(settings.fontSize, scale)),
      outline_(BubbleDrawing::OutlineWidth(settings) * scale),
      shapes_(geometry_) {}

BubbleBounds::BubbleBounds(const BubbleSettings& settings, const BubbleGeometry::Area& area, float scale)
    : BubbleBounds(settings, area, scale, [settings] { return std::make_shared<const BubbleText>(settings); }) {}

const BubbleText& BubbleBounds::Text() {
    if (!text_)
        text_ = source_();
    return *text_;
}

bool BubbleBounds::Touches(const Rect& rect) {
    if (shapes_.Meets(rect))
        return true;
    if (BubbleExtent::OutsideTextBand(geometry_, pointSize_, outline_, rect))
        return false;
    return WithText().Meets(rect);
}

const std::vector<BubbleText::Box>& BubbleBounds::LineBoxes() {
    if (boxes_)
        return *boxes_;
    std::vector<BubbleText::Box> boxes;
    for (const auto& line : Text().Lines()) {
        const BubbleText::Box box = BubbleText::Placed(line, geometry_, scale_);
        boxes.push_back({box.x - outline_, box.y - outline_, box.width + 2.0 * outline_, box.height + 2.0 * outline_});
    }
    return boxes_.emplace(std::move(boxes));
}

const BubbleExtent& BubbleBounds::WithText() {
    if (withText_)
        return *withText_;
    BubbleExtent extent = shapes_;
    for (const auto& box : LineBoxes())
        extent.AddTextLine(box.x, box.y, box.width, box.height);
    return withText_.emplace(extent);
}

}  // namespace Zindle
