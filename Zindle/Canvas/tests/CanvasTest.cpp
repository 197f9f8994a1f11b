#include "Zindle/Canvas/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using ZindleCanvas::Canvas;
using ZindleCanvas::Color;
using ZindleCanvas::Path;

// A canvas's pixels read back: colour with the coverage taken out, and the coverage.
struct Pixels {
    explicit Pixels(const Canvas& canvas)
        : width(canvas.Width()),
          rgb(size_t(canvas.Width() * canvas.Height()) * 3),
          alpha(size_t(canvas.Width() * canvas.Height())) {
        canvas.ReadColorAndCoverage(rgb.data(), alpha.data());
    }
    uint8_t Coverage(int x, int y) const { return alpha[size_t(y * width + x)]; }
    uint8_t Red(int x, int y) const { return rgb[size_t(y * width + x) * 3]; }

    int width;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> alpha;
};

Path Rectangle(double x, double y, double width, double height) {
    Path path;
    path.AddPolygon({x, y, x + width, y, x + width, y + height, x, y + height});
    return path;
}

// Whole pixels are covered fully in the fill's colour, others not at all; a pixel half covered
// reads back half its coverage and, rounded to the nearest byte, its colour.
TEST(Canvas, FillCoversPixelsAndReadsBackTheirColour) {
    Canvas canvas(10, 10);
    canvas.Fill(Rectangle(2, 2, 3.5, 4), {200, 10, 90});
    const Pixels pixels(canvas);
    EXPECT_EQ(pixels.Coverage(2, 2), 255);
    EXPECT_EQ(pixels.Red(3, 4), 200);
    EXPECT_EQ(pixels.Coverage(1, 2), 0);
    EXPECT_EQ(pixels.Coverage(2, 6), 0);
    EXPECT_NEAR(pixels.Coverage(5, 3), 128, 1);
    EXPECT_NEAR(pixels.Red(5, 3), 200, 1);
    EXPECT_EQ(pixels.Red(8, 8), 0);  // no coverage, no colour
}

// A pen of width 0 strokes a line one pixel wide; a wider pen is centred on the path.
TEST(Canvas, StrokeWidthZeroIsOnePixel) {
    for (const auto& [width, coveredRows] :
         std::vector<std::pair<double, std::vector<int>>>{{0.0, {5}}, {2.0, {4, 5}}}) {
        Canvas canvas(12, 12);
        Path line;
        line.MoveTo(2, 5.5 - (width == 2.0 ? 0.5 : 0.0));
        line.LineTo(10, 5.5 - (width == 2.0 ? 0.5 : 0.0));
        canvas.Stroke(line, {width, {0, 0, 0}});
        const Pixels pixels(canvas);
        for (int row = 0; row < 12; ++row) {
            const bool covered = std::find(coveredRows.begin(), coveredRows.end(), row) != coveredRows.end();
            EXPECT_EQ(pixels.Coverage(6, row), covered ? 255 : 0) << "width " << width << ", row " << row;
        }
    }
}

// A clip limits drawing until the state saved before it is restored.
TEST(Canvas, ClipHoldsUntilRestored) {
    Canvas canvas(10, 10);
    canvas.Save();
    canvas.Clip(Rectangle(0, 0, 5, 10));
    canvas.Fill(Rectangle(0, 0, 10, 5), {255, 255, 255});
    canvas.Restore();
    canvas.Fill(Rectangle(0, 5, 10, 5), {255, 255, 255});
    const Pixels pixels(canvas);
    EXPECT_EQ(pixels.Coverage(2, 2), 255);
    EXPECT_EQ(pixels.Coverage(7, 2), 0);
    EXPECT_EQ(pixels.Coverage(7, 7), 255);
}

// An ellipse fills its box symmetrically; an empty box adds nothing to a path.
TEST(Canvas, EllipseFillsItsBox) {
    Canvas canvas(20, 12);
    Path ellipse;
    ellipse.AddEllipse(2, 2, 16, 8);
    ellipse.AddEllipse(0, 0, 0, 5);
    canvas.Fill(ellipse, {0, 0, 255});
    const Pixels pixels(canvas);
    EXPECT_EQ(pixels.Coverage(10, 6), 255);
    EXPECT_EQ(pixels.Coverage(1, 6), 0);
    EXPECT_EQ(pixels.Coverage(2, 2), 0);  // outside, in the box's corner
    for (int x = 0; x < 10; ++x)
        EXPECT_NEAR(pixels.Coverage(x, 6), pixels.Coverage(19 - x, 6), 1) << x;
}

// A canvas over memory of the caller's draws into it, in cairo's premultiplied words.
TEST(Canvas, DrawsIntoMemoryItIsGiven) {
    std::vector<uint32_t> memory(8 * 4, 0);
    {
        Canvas canvas(reinterpret_cast<uint8_t*>(memory.data()), 8, 4, 8 * 4);
        canvas.Fill(Rectangle(0, 0, 4, 4), {255, 0, 0});
    }
    EXPECT_EQ(memory[0], 0xFFFF0000u);
    EXPECT_EQ(memory[7], 0u);
}

// Text is drawn from its top-left corner, inside the box it measures, and scaled with the
// canvas.
TEST(Canvas, TextLandsInsideItsMeasuredBoxAtEveryScale) {
    ZindleCanvas::Font font;
    font.family = "DejaVu Sans";
    font.points = 20;
    for (double scale : {1.0, 2.0, 0.5}) {
        Canvas canvas(300, 120);
        canvas.Translate(10, 10);
        canvas.Scale(scale);
        canvas.DrawText("Hello", font, {0, 0, 0}, 0, 0);
        const Pixels pixels(canvas);
        int right = 0;
        int bottom = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x)
                if (pixels.Coverage(x, y) != 0) {
                    EXPECT_GE(x, 10);
                    EXPECT_GE(y, 10);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(right, 10 + int(40 * scale)) << scale;
        EXPECT_LT(right, 10 + int(80 * scale)) << scale;
        EXPECT_LT(bottom, 10 + int(32 * scale)) << scale;
    }
}

}  // namespace
