#pragma once

#include "OVParam/ChangeGroup.h"
#include "OVParam/Parameters.h"

#include <cstdint>

namespace Zindle {

// The preview's mouse editing of the bubble: its bounding box, the hit test of the box and its
// four corner handles, and what a drag writes into the settings. Everything is in one unit, the
// panel's logical units (those of the mouse), so a high-resolution display or a magnified preview
// changes only the View that the panel describes, never the hit test or the drag.
//
// Values are written into the entries' value slots directly: not clamped, not recorded.
class BoxEditor {
public:
    // How the shown image lies in the panel.
    struct View {
        double originX = 0.0;  // the shown image's top-left corner
        double originY = 0.0;
        double width = 0.0;  // the shown image's size; "X Position" is a percentage of it
        double height = 0.0;
        double unitsPerPixel = 1.0;  // view units per document pixel of the bubble's size
    };

    struct Box {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    // A handle: its top-left corner and size.
    struct Square {
        int32_t x = 0;
        int32_t y = 0;
        int32_t size = 0;
    };

    // What a press takes hold of, in the order the hit test tries them.
    enum class Grip { TopLeft, TopRight, BottomLeft, BottomRight, Body, None };

    static constexpr int32_t kHandleSize = 10;

    // The view from the viewer's figures: its offset in logical units, the shown image's size
    // and the document pixel's size in backing pixels, and the display's content scale.
    static View ViewOf(int32_t offsetX, int32_t offsetY, double shownWidth, double shownHeight, double backingPerPixel,
                       double contentScale);

    // The box around the body and its edge, in view units.
    static Box BubbleRect(const OV::Host::Param::Parameters& set, const View& view);
    // The handle square of a corner grip, centred on the corner.
    static Square Handle(const Box& box, Grip corner);
    // The first of the four handles, then the box, that holds the point.
    static Grip HitTest(const Box& box, int32_t x, int32_t y);

    // A press at (x, y): fixes the grip and the body as it is now.
    void Press(const OV::Host::Param::Parameters& set, const View& view, int32_t x, int32_t y);
    // A drag to (x, y) with the grip of the press; view is the view as it is now.
    void DragTo(OV::Host::Param::Parameters& set, const View& view, int32_t x, int32_t y) const;
    // The pointer's tip at (x, y).
    static void AimTipAt(OV::Host::Param::Parameters& set, const View& view, int32_t x, int32_t y);
    // The end of the gesture: what it changed since the press becomes one undo step (none when
    // it changed nothing).
    void Finish(OV::Host::Param::Parameters& set) const;

    Grip PressGrip() const { return grip_; }
    bool HoldsBox() const { return grip_ != Grip::None; }

private:
    void MoveOrResize(OV::Host::Param::Parameters& set, const View& view, double dx, double dy) const;

    double pressX_ = 0.0;  // press point relative to the shown image's corner
    double pressY_ = 0.0;
    Box body_;  // the body without its edge at the press, relative to the image's corner
    Grip grip_ = Grip::None;
    OV::Host::Param::ChangeGroup before_;  // the entries a gesture writes, as they were at the press
};

}  // namespace Zindle
