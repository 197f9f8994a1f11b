// The scaled read of one plane of a 6000 x 4000 RGB document into interleaved memory, as the
// live preview asks for it: the whole image at the fit scale of a 1600 x 1000 view, and the
// part under that view at 800 %.
#include "FilterHost/Suites/ChannelPort.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace FilterHost {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kPlanes = 3;

const Document& Input(int32_t depth) {
    static const auto make = [](int32_t bits) {
        Document doc;
        doc.width = kWidth;
        doc.height = kHeight;
        doc.depth = bits;
        doc.pixels.resize(doc.RowBytes() * size_t(kHeight));
        for (size_t i = 0; i < doc.pixels.size(); ++i)
            doc.pixels[i] = uint8_t(i * 7 + i / 4093);
        if (bits == 16)  // keep samples within 0..32768
            for (size_t i = 1; i < doc.pixels.size(); i += 2)
                doc.pixels[i] &= 0x7F;
        return doc;
    };
    static const Document eight = make(8);
    static const Document sixteen = make(16);
    return depth == 8 ? eight : sixteen;
}

// Reads plane 0 of the document of sourceDepth into rect (destination coordinates) of memory
// at toDepth holding all planes interleaved.
void ReadPlane(benchmark::State& state, int32_t sourceDepth, int32_t toDepth, const FilterScalingInfo& scaling,
               const FilterRect32& rect) {
    ChannelPort port(SourceImage::Of(Input(sourceDepth)), 0);
    const size_t width = size_t(rect.right - rect.left);
    const size_t sampleBytes = size_t(toDepth / 8);
    std::vector<uint8_t> area(width * size_t(rect.bottom - rect.top) * kPlanes * sampleBytes);
    const PixelMemory memory{area.data(), width * kPlanes * sampleBytes, kPlanes * sampleBytes, toDepth};
    for (auto _ : state) {
        FilterRect32 read = rect;
        if (port.ReadScaled(read, scaling, memory) != FILTER_OK)
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(width) * (rect.bottom - rect.top));
}

// 6000 x 4000 into 1600 x 1067: boxes of 3 or 4 source pixels a side.
void ReadAtFitScale(benchmark::State& state) {
    const auto depth = int32_t(state.range(0));
    const auto toDepth = int32_t(state.range(1));
    ReadPlane(state, depth, toDepth, {{0, 0, kHeight, kWidth}, {0, 0, 1067, 1600}}, {0, 0, 1067, 1600});
}

// A 1600 x 1000 view at 800 % near the middle: 200 x 125 source pixels, each repeated 8 × 8.
void ReadAt800Percent(benchmark::State& state) {
    const auto depth = int32_t(state.range(0));
    const auto toDepth = int32_t(state.range(1));
    ReadPlane(state, depth, toDepth, {{0, 0, kHeight, kWidth}, {0, 0, 8 * kHeight, 8 * kWidth}},
              {16003, 24005, 17003, 25605});
}

BENCHMARK(ReadAtFitScale)->Args({8, 8})->Args({16, 8})->Args({16, 16})->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAt800Percent)->Args({8, 8})->Args({16, 16})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace FilterHost

BENCHMARK_MAIN();
