#pragma once

#include "OVHostPS/Rect.h"
#include "Zindle/Geometry/BubbleGeometry.h"

#include <array>
#include <limits>

namespace Zindle {

// How far what the bubble draws reaches, with room for anti-aliasing: a conservative test
// whether a rectangle of the image is left untouched. The body and the text are held as a box
// in image coordinates, the pointer as its triangle, so that a long pointer does not make the
// whole box it spans count as touched.
class BubbleExtent {
public:
    // The body with its edge and the pointer with its outline.
    explicit BubbleExtent(const BubbleGeometry& geometry);

    // A line of text at (x, y) of the given size. Glyphs may reach beyond their line's box
    // (slanted letters, accents): a line height all round holds them.
    void AddTextLine(double x, double y, double width, double height);
    // Whether a line of text at (x, y) of the given size can reach rect, by the same rule.
    static bool TextLineMeets(double x, double y, double width, double height, const OV::Host::PS::Rect& rect);

    // False only when nothing added reaches rect. Coordinates further from rect than the
    // toolkit's rasteriser resolves count as reaching it: such a bubble is always drawn.
    bool Meets(const OV::Host::PS::Rect& rect) const;

    // Whether rect lies above or below the band that any text of the bubble can reach, so that
    // the text needs no layout to rule rect out; outline is how far the text's outline reaches.
    static bool OutsideTextBand(const BubbleGeometry& geometry, int32_t pointSize, double outline,
                                const OV::Host::PS::Rect& rect);

private:
    // A box grown to hold every point added to it.
    struct Box {
        double left = std::numeric_limits<double>::infinity();
        double right = -std::numeric_limits<double>::infinity();
        double top = std::numeric_limits<double>::infinity();
        double bottom = -std::numeric_limits<double>::infinity();

        void Add(double x, double y, double margin);
        void Add(const Box& other);
        bool Overlaps(const OV::Host::PS::Rect& rect) const;
    };

    static Box TextLineBox(double x, double y, double width, double height);

    bool PointerMeets(const OV::Host::PS::Rect& rect) const;

    Box shapes_;  // body and text
    std::array<BubbleGeometry::PointD, 3> pointer_;
    double pointerReach_;
    Box all_;  // everything, for the rasteriser's range
};

}  // namespace Zindle
