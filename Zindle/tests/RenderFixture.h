#pragma once

// Images in test memory viewed as the host's buffers, and the effect on a bare host object,
// for rendering tiles of a bubble in process.

#include "OVHostPS/Parameters.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/CellGrid.h"
#include "Zindle/Geometry/Testing/SampleValue.h"
#include "Zindle/Geometry/TileCompositor.h"
#include "Zindle/Render/BubbleBounds.h"
#include "Zindle/Render/BubbleCell.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/ZindlePlugin.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zindle::Testing {

using OV::Host::PS::ImageBuffer;
using OV::Host::PS::Rect;

class TestPlugin : public ZindlePlugin<OV::Host::PS::Host> {
public:
    bool ShowDialog(OV::Host::PS::Parameters&) override { return false; }
};

// Interleaved samples over rect, every byte set to fill, seen through an ImageBuffer whose
// filter rectangle is area.
class TestImage {
public:
    TestImage(OV::Host::PS::Host& host, const Rect& extent, const Rect& area, int32_t planeCount, int32_t sampleDepth,
              uint8_t fill = 0)
        : rect(extent),
          planes(planeCount),
          depth(sampleDepth),
          bytes(size_t(rect.Width()) * rect.Height() * ColumnBytes(), fill),
          buffer(host.Call()),
          host_(&host) {
        auto& map = buffer.pixelMap;
        map.bounds = rect;
        map.colBytes = ColumnBytes();
        map.rowBytes = rect.Width() * map.colBytes;
        map.planeBytes = depth / 8;
        map.baseAddr = bytes.data();
        buffer.depth = depth;
        buffer.planes = planes;
        buffer.imageBounds = area;
    }

    int32_t ColumnBytes() const { return planes * (depth / 8); }

    // The view of tile, as a filter run hands it to the effect.
    std::unique_ptr<ImageBuffer> View(const Rect& tile) const {
        auto view = std::make_unique<ImageBuffer>(host_->Call());
        view->SubView(buffer, tile);
        return view;
    }

    // The samples of tile (this image's and those of source) as the compositing sees them.
    TileCompositor::Target Target(const TestImage& source, const Rect& tile) {
        return {{source.SampleAt(tile.left, tile.top), source.buffer.pixelMap.rowBytes, source.ColumnBytes()},
                {SampleAt(tile.left, tile.top), buffer.pixelMap.rowBytes, ColumnBytes()},
                tile.Width(),
                tile.Height(),
                planes,
                depth};
    }

    uint8_t* SampleAt(int32_t x, int32_t y, int32_t k = 0) const { return buffer.SampleAt(y, x, k); }

    double Sample(int32_t x, int32_t y, int32_t k) const { return ReadSample(SampleAt(x, y, k), depth); }

    Rect rect;
    int32_t planes;
    int32_t depth;
    std::vector<uint8_t> bytes;
    ImageBuffer buffer;

private:
    OV::Host::PS::Host* host_;
};

// Calls visit(tile) for the tiles of the given size over area, row by row, as a host cuts it.
template <class Visit>
void ForEachTile(const Rect& area, int32_t tileWidth, int32_t tileHeight, Visit visit) {
    for (int32_t top = area.top; top < area.bottom; top += tileHeight)
        for (int32_t left = area.left; left < area.right; left += tileWidth)
            visit(Rect(top, left, std::min(top + tileHeight, area.bottom), std::min(left + tileWidth, area.right)));
}

// Random bytes below 64 (floats among them are ordinary numbers, never NaN).
inline void Noise(TestImage& image, uint32_t seed) {
    std::mt19937 noise(seed);
    std::generate(image.bytes.begin(), image.bytes.end(), [&] { return uint8_t(noise() & 0x3F); });
}

// The bubble drawn into every cell that meets out's rectangle and blended over in, none skipped.
inline void DrawEveryCell(const BubbleSettings& settings, const TestImage& in, TestImage& out,
                          const BubbleGeometry::Area& area, float scale) {
    BubbleBounds bounds(settings, area, scale);
    CellGrid::ForEachCell(out.rect, [&](const Rect& cell, const Rect& part) {
        const BubbleCell drawn(settings, cell, area, scale, bounds.Text(), bounds.LineBoxes());
        TileCompositor::Composite(out.Target(in, part), drawn.At(part.left, part.top));
    });
}

// Random settings for a bubble over an area, the same for the same seed. Every other bubble is
// narrow with long words and its tip close by, so that the text reaches furthest.
class RandomBubble {
public:
    explicit RandomBubble(uint32_t seed) : random(seed), wordy(seed % 2 == 0) {}

    void Fill(OV::Host::PS::Parameters& set) {
        set.StoreInt(Int(0, 2), BubbleParameters::Shape);
        set.StoreFloat(wordy ? Real(10, 60) : Chance(10) ? 0.3 : Real(1, 140), BubbleParameters::Width);
        set.StoreFloat(wordy ? Real(40, 120) : Real(1, 120), BubbleParameters::Height);
        set.StoreFloat(Real(0, 60), BubbleParameters::IndicatorWidth);
        set.StoreFloat(Chance(5) ? 0.0 : Real(0, 8), BubbleParameters::EdgeThickness);
        set.StoreFloat(Chance(5) ? 0.0 : Real(0, 8), BubbleParameters::IndicatorThickness);
        set.StoreColor({Real(0, 1), Real(0, 1), Real(0, 1)}, BubbleParameters::FillColor);
        set.StoreColor({Real(0, 1), Real(0, 1), Real(0, 1)}, BubbleParameters::EdgeColor);
        set.StoreColor({Real(0, 1), Real(0, 1), Real(0, 1)}, BubbleParameters::TextColor);
        set.StoreString(Text(), BubbleParameters::Text);
        const double x = Real(-20, 110);
        const double y = Real(-20, 110);
        set.StoreFloat(x, BubbleParameters::XPosition);
        set.StoreFloat(y, BubbleParameters::YPosition);
        set.StoreFloat(wordy ? x + Real(0, 10) : Real(-20, 120), BubbleParameters::XIndicator);
        set.StoreFloat(wordy ? y + Real(0, 10) : Real(-20, 120), BubbleParameters::YIndicator);
        set.StoreFloat(wordy ? Real(6, 20) : Real(4, 40), BubbleParameters::FontSize);
        set.StoreInt(Int(0, 8), BubbleParameters::FontFamily);
        set.StoreInt(Int(0, 2), BubbleParameters::FontStyle);
        set.StoreInt(Int(0, 2), BubbleParameters::FontWeight);
        set.StoreBool(Chance(4), BubbleParameters::FontUnderline);
    }

    // The lettering settings, drawn after Fill where no pixels recorded before them are compared.
    void FillLettering(OV::Host::PS::Parameters& set) {
        set.StoreInt(Int(0, 3), BubbleParameters::Fit);
        set.StoreFloat(Real(10, 100), BubbleParameters::SmallestText);
        set.StoreFloat(Chance(3) ? BubbleParameters::kAutomaticInset : Real(0, 12), BubbleParameters::TextInset);
        set.StoreBool(Chance(2), BubbleParameters::LinesFollowShape);
        set.StoreInt(Int(0, 3), BubbleParameters::Alignment);
        set.StoreFloat(Chance(2) ? 100.0 : Real(50, 300), BubbleParameters::LineSpacing);
        set.StoreInt(Int(0, 1), BubbleParameters::LineBreaking);
        set.StoreFloat(Chance(2) ? 0.0 : Real(0, 4), BubbleParameters::TextOutlineWidth);
        set.StoreColor({Real(0, 1), Real(0, 1), Real(0, 1)}, BubbleParameters::TextOutlineColor);
    }

    float Scale() { return Chance(3) ? 0.5f : 1.0f; }
    int32_t Int(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }

private:
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    bool Chance(int32_t oneIn) { return Int(1, oneIn) == 1; }

    std::string Text() {
        static const char* const words[] = {
            "Incomprehensibilities", "Wonderwall-Wonderwall", "Text", "Hi", "W", "a", "\n", "  ", "Äöü"};
        std::string text;
        for (int32_t n = Int(0, 7); n > 0; --n)
            text += std::string(words[Int(0, wordy ? 1 : 8)]) + (Chance(2) ? " " : "");
        return text;
    }

    std::mt19937 random;
    bool wordy;
};

}  // namespace Zindle::Testing
