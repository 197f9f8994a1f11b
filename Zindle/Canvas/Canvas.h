#pragma once

#include "Zindle/Canvas/Color.h"
#include "Zindle/Canvas/Font.h"
#include "Zindle/Canvas/Path.h"
#include "Zindle/Canvas/Pen.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ZindleCanvas {

// Vector drawing, anti-aliased, into 32-bit pixels with premultiplied coverage (cairo's ARGB32:
// one native-endian word 0xAARRGGBB a pixel), either its own cleared pixels or memory given to
// it. Coordinates are the pixels' own until Translate or Scale change them.
class Canvas {
public:
    enum class FillRule { Winding, EvenOdd };

    // Its own pixels, every one transparent. Throws std::bad_alloc when they cannot be had.
    Canvas(int32_t width, int32_t height);
    // Draws into pixels the caller keeps for as long as the canvas lives.
    Canvas(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int32_t Width() const;
    int32_t Height() const;

    void Fill(const Path& path, Color color, FillRule rule = FillRule::Winding);
    void Stroke(const Path& path, const Pen& pen);
    // Draws only inside path from now on, until the state saved before it is restored.
    void Clip(const Path& path);

    // The text's first line's top-left corner at (x, y), in the font and colour; with a
    // justified width above 0, its spaces stretched so that the line is that wide.
    void DrawText(std::string_view utf8, const Font& font, Color color, double x, double y,
                  double justifiedWidth = 0.0);
    // The outline of the glyphs DrawText draws, stroked with pen.
    void StrokeText(std::string_view utf8, const Font& font, const Pen& pen, double x, double y,
                    double justifiedWidth = 0.0);

    void Translate(double x, double y);
    void Scale(double factor);
    // Save and Restore keep and bring back the transformation and the clip.
    void Save();
    void Restore();

    // The pixels' colour with the coverage taken out, and the coverage, row after row.
    void ReadColorAndCoverage(uint8_t* rgb, uint8_t* alpha) const;

private:
    struct Native;

    void Apply(const Path& path);
    void SetPen(const Pen& pen);

    std::unique_ptr<Native> native_;
};

}  // namespace ZindleCanvas
