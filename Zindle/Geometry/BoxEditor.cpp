#include "Zindle/Geometry/BoxEditor.h"

#include "Zindle/Settings/BubbleParameters.h"

#include <algorithm>

namespace Zindle {

using OV::Host::Param::Parameters;

namespace {

// Cuts toward zero, so 95.7 becomes 95 and -0.5 becomes 0. The value must fit in 32 bits.
int32_t Trunc(double value) { return static_cast<int32_t>(value); }

// The right and bottom edges are excluded: a square at 95 of size 10 holds 95 to 104. A zero or
// negative size holds no point.
bool Holds(int32_t left, int32_t top, int32_t width, int32_t height, int32_t x, int32_t y) {
    return x >= left && y >= top && x < left + width && y < top + height;
}

double Value(const Parameters& set, BubbleParameters::Index index) { return set.entries[index].value.AsFloat(); }

void Store(Parameters& set, BubbleParameters::Index index, double value) { set.entries[index].value.SetFloat(value); }

// What MoveOrResize and AimTipAt write between them. A setting that a drag writes must be listed
// here, or Finish would leave it out of the undo step.
constexpr BubbleParameters::Index kWritten[] = {BubbleParameters::Width,      BubbleParameters::Height,
                                                BubbleParameters::XPosition,  BubbleParameters::YPosition,
                                                BubbleParameters::XIndicator, BubbleParameters::YIndicator};

}  // namespace

BoxEditor::View BoxEditor::ViewOf(int32_t offsetX, int32_t offsetY, double shownWidth, double shownHeight,
                                  double backingPerPixel, double contentScale) {
    // The offset is already in logical units and is not divided. At a content scale of 2, an image
    // 800 backing pixels wide is 400 units wide.
    return {double(offsetX), double(offsetY), shownWidth / contentScale, shownHeight / contentScale,
            backingPerPixel / contentScale};
}

BoxEditor::Box BoxEditor::BubbleRect(const Parameters& set, const View& view) {
    // The edge lies outside the body, so the box starts one edge earlier and grows by two: a width
    // of 100 with an edge of 2 gives 104 at one unit per pixel.
    const double edge = Value(set, BubbleParameters::EdgeThickness) * view.unitsPerPixel;
    return {view.originX + Value(set, BubbleParameters::XPosition) / 100.0 * view.width - edge,
            view.originY + Value(set, BubbleParameters::YPosition) / 100.0 * view.height - edge,
            Value(set, BubbleParameters::Width) * view.unitsPerPixel + 2.0 * edge,
            Value(set, BubbleParameters::Height) * view.unitsPerPixel + 2.0 * edge};
}

BoxEditor::Square BoxEditor::Handle(const Box& box, Grip corner) {
    const double half = kHandleSize / 2.0;
    const bool right = corner == Grip::TopRight || corner == Grip::BottomRight;
    const bool bottom = corner == Grip::BottomLeft || corner == Grip::BottomRight;
    return {Trunc(box.x - half + (right ? box.width : 0.0)), Trunc(box.y - half + (bottom ? box.height : 0.0)),
            kHandleSize};
}

BoxEditor::Grip BoxEditor::HitTest(const Box& box, int32_t x, int32_t y) {
    // Corners go before the body because the handles overlap it. In a box so small that handles
    // overlap each other, the earlier corner wins.
    for (const Grip corner : {Grip::TopLeft, Grip::TopRight, Grip::BottomLeft, Grip::BottomRight}) {
        const Square handle = Handle(box, corner);
        if (Holds(handle.x, handle.y, handle.size, handle.size, x, y))
            return corner;
    }
    if (Holds(Trunc(box.x), Trunc(box.y), Trunc(box.width), Trunc(box.height), x, y))
        return Grip::Body;
    return Grip::None;
}

void BoxEditor::Press(const Parameters& set, const View& view, int32_t x, int32_t y) {
    // Measured from the image's corner, so that a shift of the image during the drag does not
    // count as mouse movement.
    pressX_ = x - view.originX;
    pressY_ = y - view.originY;
    // The body is kept without its edge, since that is what the settings describe, while the grip
    // is tested against the outer box. Drags start from this copy, so rounding does not build up
    // from one motion to the next.
    body_ = {Value(set, BubbleParameters::XPosition) / 100.0 * view.width,
             Value(set, BubbleParameters::YPosition) / 100.0 * view.height,
             Value(set, BubbleParameters::Width) * view.unitsPerPixel,
             Value(set, BubbleParameters::Height) * view.unitsPerPixel};
    grip_ = HitTest(BubbleRect(set, view), x, y);
    before_.clear();
    for (const auto index : kWritten)
        before_.emplace(index, set.entries[index].value);
}

void BoxEditor::Finish(Parameters& set) const {
    OV::Host::Param::ChangeGroup changed;
    for (const auto& [index, value] : before_) {
        if (value.AsFloat() != set.entries[index].value.AsFloat())
            changed.emplace(index, value);
    }
    // Returning here also keeps the redo steps after a click that changed nothing.
    if (changed.empty())
        return;
    set.redoGroups.clear();
    set.undoGroups.push_back(std::move(changed));
}

void BoxEditor::DragTo(Parameters& set, const View& view, int32_t x, int32_t y) const {
    if (HoldsBox())
        MoveOrResize(set, view, x - view.originX - pressX_, y - view.originY - pressY_);
    else
        AimTipAt(set, view, x, y);
}

void BoxEditor::AimTipAt(Parameters& set, const View& view, int32_t x, int32_t y) {
    // With the image at 100 and 400 wide, x = 300 gives 50 percent. The view's width and height
    // must not be zero.
    Store(set, BubbleParameters::XIndicator, (x - view.originX) * 100.0 / view.width);
    Store(set, BubbleParameters::YIndicator, (y - view.originY) * 100.0 / view.height);
}

// Each edge that the grip holds follows the mouse; a corner dragged past the opposite one
// flips the box rather than giving it a negative size.
void BoxEditor::MoveOrResize(Parameters& set, const View& view, double dx, double dy) const {
    // The body grip moves all four edges, which keeps the size.
    const bool moveLeft = grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft || grip_ == Grip::Body;
    const bool moveRight = grip_ == Grip::TopRight || grip_ == Grip::BottomRight || grip_ == Grip::Body;
    const bool moveTop = grip_ == Grip::TopLeft || grip_ == Grip::TopRight || grip_ == Grip::Body;
    const bool moveBottom = grip_ == Grip::BottomLeft || grip_ == Grip::BottomRight || grip_ == Grip::Body;
    const double left = body_.x + (moveLeft ? dx : 0.0);
    const double right = body_.x + body_.width + (moveRight ? dx : 0.0);
    const double top = body_.y + (moveTop ? dy : 0.0);
    const double bottom = body_.y + body_.height + (moveBottom ? dy : 0.0);
    // Taking the smaller edge as the position makes the flip work: a body from 50 to 150 with its
    // left edge dragged by 164 has edges at 214 and 150, so it starts at 150 and is 64 wide.
    Store(set, BubbleParameters::XPosition, std::min(left, right) * 100.0 / view.width);
    Store(set, BubbleParameters::YPosition, std::min(top, bottom) * 100.0 / view.height);
    Store(set, BubbleParameters::Width, (std::max(left, right) - std::min(left, right)) / view.unitsPerPixel);
    Store(set, BubbleParameters::Height, (std::max(top, bottom) - std::min(top, bottom)) / view.unitsPerPixel);
}

}  // namespace Zindle
