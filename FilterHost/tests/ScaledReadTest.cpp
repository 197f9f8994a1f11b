// Scaled reads of channel ports against a plain reference that takes the mean of every box
// sample by sample: reductions, enlargements and both at once, every depth into every depth,
// gray, RGB and CMYK planes, source and destination rectangles off the origin and beyond the
// port, temporary ports away from the origin, interleaved memory with the bytes between its
// samples left alone, and reads big enough to be split over several threads.
#include "FilterHost/Documents/SampleDepth.h"
#include "FilterHost/Suites/ChannelPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace FilterHost::Testing {
namespace {

// Fills both buffers before a read. Since whole buffers are compared, a stray write between
// samples, after a row's end or outside the filled rectangle shows up as a difference.
constexpr uint8_t kUntouched = 0xA5;

// One scaled read: `from` in the source is mapped onto `to`, and `rect` is the part of the
// destination asked for. Rectangles are written top, left, bottom, right. `rect` may reach outside
// `to`; the same scale then goes on past its edges, and only the port's bounds limit what is read.
struct Case {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t planes;  // 0: a temporary port over `bounds`
    int32_t plane;
    int32_t depth;
    int32_t toDepth;
    FilterRect32 from;
    FilterRect32 to;
    FilterRect32 rect;
    size_t columnStep = 1;  // samples from one column of the memory to the next
    FilterRect32 bounds{};
};

// Arbitrary samples of depth, 16-bit ones now and then above 32768, floats a little outside 0..1.
void FillSample(size_t index, int32_t depth, uint8_t* sample) {
    // Depends on the index alone, so each run tests the same samples.
    const uint32_t hash = uint32_t(index * 2654435761u) ^ uint32_t(index >> 7);
    if (depth == 8) {
        *sample = uint8_t(hash >> 11);
    } else if (depth == 16) {
        // About one sample in 64 takes any 16-bit value; the rest stay within 0..32768.
        const uint16_t v = (hash & 0x3F) == 0 ? uint16_t(hash >> 16) : uint16_t((hash >> 9) % 32769);
        std::memcpy(sample, &v, sizeof v);
    } else {
        // The remainder runs from 0 to 120000, which gives -0.1 to 1.1.
        const float x = float(hash % 120001) / 100000.0f - 0.1f;
        std::memcpy(sample, &x, sizeof x);
    }
}

// The samples a port reads: an image of the case's planes, or one plane for a temporary port.
struct Source {
    // Declared before the port, so it is destroyed after it. The reference means are taken
    // straight from these pixels, not through the port.
    Document doc;
    std::unique_ptr<ChannelPort> port;
    FilterRect32 bounds;

    explicit Source(const Case& c) {
        doc.width = c.planes ? c.width : c.bounds.right - c.bounds.left;
        doc.height = c.planes ? c.height : c.bounds.bottom - c.bounds.top;
        doc.depth = c.depth;
        // A temporary port has 0 planes in its case but still needs one plane of samples here.
        doc.colorPlanes = std::max(c.planes, 1);
        doc.pixels.resize(doc.RowBytes() * size_t(doc.height));
        for (size_t i = 0; i < doc.pixels.size() / doc.SampleBytes(); ++i)
            FillSample(i, c.depth, doc.pixels.data() + i * doc.SampleBytes());
        bounds = c.planes ? FilterRect32{0, 0, c.height, c.width} : c.bounds;
        if (c.planes) {
            port = std::make_unique<ChannelPort>(SourceImage::Of(doc), c.plane);
            return;
        }
        // The temporary port is filled from doc, so that port and reference hold the same samples.
        // The write is checked with EXPECT_EQ because gtest's ASSERT macros cannot be used in a
        // constructor.
        port = std::make_unique<ChannelPort>(c.bounds, c.depth);
        FilterRect32 all = c.bounds;
        const PixelMemory memory{doc.pixels.data(), doc.RowBytes(), doc.SampleBytes(), c.depth};
        EXPECT_EQ(port->Write(all, memory), FILTER_OK);
    }

    // Takes port coordinates: with bounds starting at row -7, column 100, that position is the
    // first pixel of doc. The caller must stay within the bounds.
    const uint8_t* Sample(int64_t row, int64_t column, int32_t plane) const {
        return doc.pixels.data() + size_t(row - bounds.top) * doc.RowBytes() +
               size_t(column - bounds.left) * doc.PixelBytes() + size_t(plane) * doc.SampleBytes();
    }
};

// Rounds down for negative values too, where C++ division rounds towards zero: -60 / 53 gives -1,
// but this gives -((60 + 52) / 53) = -2. The divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The source pixels under destination coordinate d, within [low, high).
std::pair<int64_t, int64_t> Under(int64_t d, int64_t toStart, int64_t toEnd, int64_t fromStart, int64_t fromEnd,
                                  int64_t low, int64_t high) {
    const int64_t toSize = toEnd - toStart;
    const int64_t fromSize = fromEnd - fromStart;
    // With 23 rows reduced to 7, destination row 0 covers source rows 0 to 3 and row 3 covers 9 to
    // 13 (ends excluded). Each box starts where the one before it ended, so box heights vary
    // between 3 and 4.
    const int64_t begin = fromStart + FloorDiv((d - toStart) * fromSize, toSize);
    // When enlarging, begin and end can fall on the same pixel, so the box is widened to one. With
    // 20 rows to 53, rows 0, 1 and 2 all take source row 0.
    const int64_t end = std::max(fromStart + FloorDiv((d + 1 - toStart) * fromSize, toSize), begin + 1);
    // Clipping comes last, so a box outside the port ends up empty or reversed, which the caller
    // tests for.
    return {std::max(begin, low), std::min(end, high)};
}

// Value must match the source depth. The box must hold at least one sample, or the count to divide
// by is 0.
template <class Value>
void Mean(const Source& source, const Case& c, std::pair<int64_t, int64_t> rows, std::pair<int64_t, int64_t> columns,
          uint8_t* sample) {
    double realSum = 0;
    uint64_t sum = 0;
    for (int64_t y = rows.first; y < rows.second; ++y)
        for (int64_t x = columns.first; x < columns.second; ++x) {
            Value v;
            std::memcpy(&v, source.Sample(y, x, c.planes ? c.plane : 0), sizeof v);
            realSum += double(v);
            // Used for the integer depths only. The conversion stays defined for floats because
            // FillSample's are above -1 and truncate to 0 or 1.
            sum += uint64_t(v);
        }
    const auto count = uint64_t(rows.second - rows.first) * uint64_t(columns.second - columns.first);
    Value mean;
    if constexpr (std::is_floating_point_v<Value>)
        mean = Value(realSum / double(count));
    else
        mean = Value((sum + count / 2) / count);
    std::memcpy(sample, &mean, sizeof mean);
}

struct Read {
    std::vector<uint8_t> memory;
    FilterRect32 rect{};
};

size_t RowBytes(const Case& c) {
    // Three spare samples end each row to catch writes past it: 10 columns at step 3 take 33 bytes
    // at 8 bits.
    return (size_t(c.rect.right - c.rect.left) * c.columnStep + 3) * size_t(c.toDepth / 8);
}

Read Expected(const Source& source, const Case& c) {
    const size_t sampleBytes = size_t(c.toDepth / 8);
    // The rectangle starts inside out, so that the first sample written sets all four edges
    // through min and max below.
    Read read{std::vector<uint8_t>(RowBytes(c) * size_t(c.rect.bottom - c.rect.top), kUntouched),
              {c.rect.bottom, c.rect.right, c.rect.top, c.rect.left}};
    const FilterRect32& b = source.bounds;
    for (int64_t y = c.rect.top; y < c.rect.bottom; ++y) {
        const auto rows = Under(y, c.to.top, c.to.bottom, c.from.top, c.from.bottom, b.top, b.bottom);
        for (int64_t x = c.rect.left; x < c.rect.right; ++x) {
            const auto columns = Under(x, c.to.left, c.to.right, c.from.left, c.from.right, b.left, b.right);
            // Nothing lies under this sample, so its bytes stay untouched and the rectangle does
            // not grow. In "temporary, off the origin", row 0 covers source rows -10 to -7 while
            // the port starts at -7; the filled rectangle becomes (1,1,8,11).
            if (rows.second <= rows.first || columns.second <= columns.first)
                continue;
            uint8_t mean[4];
            if (c.depth == 8)
                Mean<uint8_t>(source, c, rows, columns, mean);
            else if (c.depth == 16)
                Mean<uint16_t>(source, c, rows, columns, mean);
            else
                Mean<float>(source, c, rows, columns, mean);
            uint8_t* out = read.memory.data() + size_t(y - c.rect.top) * RowBytes(c) +
                           size_t(x - c.rect.left) * c.columnStep * sampleBytes;
            // The mean is rounded at the source depth first and converted afterwards; the other
            // order could give different samples.
            SampleDepth::Convert(mean, c.depth, out, c.toDepth);
            read.rect = {std::min(read.rect.top, int32_t(y)), std::min(read.rect.left, int32_t(x)),
                         std::max(read.rect.bottom, int32_t(y + 1)), std::max(read.rect.right, int32_t(x + 1))};
        }
    }
    return read;
}

Read Actual(const Source& source, const Case& c) {
    const size_t sampleBytes = size_t(c.toDepth / 8);
    Read read{std::vector<uint8_t>(RowBytes(c) * size_t(c.rect.bottom - c.rect.top), kUntouched), c.rect};
    const PixelMemory memory{read.memory.data(), RowBytes(c), c.columnStep * sampleBytes, c.toDepth};
    // The rectangle goes in as the area asked for and must come back as the area filled. The
    // memory's first sample still belongs to the top left of the area asked for.
    EXPECT_EQ(source.port->ReadScaled(read.rect, {c.from, c.to}, memory), FILTER_OK);
    return read;
}

std::string Describe(const FilterRect32& r) {
    return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + ")";
}

TEST(ScaledReadTest, EveryReadMatchesThePlainMeanOfEachBox) {
    const Case cases[] = {
        {"RGB down", 37, 23, 3, 1, 8, 8, {0, 0, 23, 37}, {0, 0, 7, 10}, {0, 0, 7, 10}, 3},
        {"RGB down to 16", 37, 23, 3, 2, 8, 16, {0, 0, 23, 37}, {0, 0, 7, 10}, {0, 0, 7, 10}, 3},
        {"RGB down to 32", 37, 23, 3, 0, 8, 32, {0, 0, 23, 37}, {0, 0, 7, 10}, {0, 0, 7, 10}, 4},
        {"CMYK 16 part, odd", 41, 29, 4, 3, 16, 8, {3, 5, 26, 40}, {-4, 7, 9, 21}, {-6, 5, 12, 25}, 4},
        {"CMYK 16 to 16", 41, 29, 4, 1, 16, 16, {3, 5, 26, 40}, {-4, 7, 9, 21}, {-6, 5, 12, 25}, 1},
        {"CMYK 16 to 32", 41, 29, 4, 0, 16, 32, {3, 5, 26, 40}, {-4, 7, 9, 21}, {-6, 5, 12, 25}, 2},
        {"gray 32 to 8", 19, 13, 1, 0, 32, 8, {0, 0, 13, 19}, {0, 0, 4, 5}, {0, 0, 4, 5}},
        {"gray 32 to 16", 19, 13, 1, 0, 32, 16, {0, 0, 13, 19}, {0, 0, 4, 5}, {0, 0, 4, 5}, 2},
        {"gray 32 to 32", 19, 13, 1, 0, 32, 32, {0, 0, 13, 19}, {2, -3, 6, 3}, {1, -4, 6, 4}},
        {"RGB up 8/3", 30, 20, 3, 1, 8, 8, {0, 0, 20, 30}, {0, 0, 53, 80}, {10, 13, 60, 61}, 4},
        {"RGB 16 up 8/3 to 32", 30, 20, 3, 2, 16, 32, {0, 0, 20, 30}, {0, 0, 53, 80}, {-3, 13, 40, 90}, 3},
        {"up across, down along", 30, 20, 3, 0, 8, 8, {0, 0, 20, 30}, {0, 0, 7, 71}, {0, 0, 7, 71}, 3},
        {"same size, moved", 30, 20, 3, 2, 8, 8, {0, 0, 20, 30}, {5, -2, 25, 28}, {0, 0, 30, 40}, 3},
        {"temporary, off the origin",
         0,
         0,
         0,
         0,
         16,
         8,
         {-10, 95, 20, 140},
         {0, 0, 9, 13},
         {0, 0, 9, 13},
         1,
         {-7, 100, 14, 131}},
        {"temporary, 32 up",
         0,
         0,
         0,
         0,
         32,
         32,
         {-7, 100, 14, 131},
         {-70, 1000, 140, 1310},
         {-3, 1003, 80, 1091},
         1,
         {-7, 100, 14, 131}},
        {"big RGB, bands", 3001, 1503, 3, 2, 8, 8, {0, 0, 1503, 3001}, {0, 0, 157, 301}, {0, 0, 157, 301}, 3},
        {"big RGB 16, bands", 2003, 1201, 3, 1, 16, 16, {0, 0, 1201, 2003}, {0, 0, 400, 667}, {0, 0, 400, 667}, 3},
        {"big gray 32, bands", 1500, 1400, 1, 0, 32, 16, {0, 0, 1400, 1500}, {0, 0, 83, 97}, {0, 0, 83, 97}},
        {"big RGB up, bands", 600, 400, 3, 0, 8, 8, {0, 0, 400, 600}, {0, 0, 3200, 4800}, {901, 1203, 2005, 2807}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Source source(c);
        const Read expected = Expected(source, c);
        const Read actual = Actual(source, c);
        EXPECT_EQ(Describe(actual.rect), Describe(expected.rect));
        // Both buffers have the same size, as RowBytes and the case's rectangle set it for each.
        // The iterators are dereferenced only in the failure message, when neither is at the end.
        const auto differs = std::mismatch(expected.memory.begin(), expected.memory.end(), actual.memory.begin());
        EXPECT_TRUE(differs.first == expected.memory.end())
            << "first difference at byte " << (differs.first - expected.memory.begin()) << ": expected "
            << int(*differs.first) << ", read " << int(*differs.second);
    }
}

}  // namespace
}  // namespace FilterHost::Testing
