#pragma once

#include <vector>

namespace ZindleCanvas {

// A drawing's outline as a list of segments, built in user coordinates and laid down when a
// canvas fills, strokes or clips with it. Arcs run clockwise in image coordinates (y down).
class Path {
public:
    enum class Kind { MoveTo, LineTo, CurveTo, Arc, Ellipse, Close };
    struct Segment {
        Kind kind;
        double values[6];
    };

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // An arc of the circle around (cx, cy) from angle start to end, in radians.
    void Arc(double cx, double cy, double radius, double start, double end);
    void Close();

    // The ellipse in the box (x, y, width, height), as a closed subpath; none when the box is
    // empty.
    void AddEllipse(double x, double y, double width, double height);
    // The rectangle with quarter circles of radius at its corners, from the middle of its right
    // side, closed.
    void AddRoundedRectangle(double x, double y, double width, double height, double radius);
    // The closed polygon through points given as x, y pairs.
    void AddPolygon(const std::vector<double>& coordinates);

    const std::vector<Segment>& Segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

}  // namespace ZindleCanvas
