// The tile render alone on a 6000 × 4000 RGB document: the bubble's render of every tile (at
// the tiles a host picks by default and at small odd ones) against a plain copy of the same
// tiles, and the bubble drawn into every cell without skipping any. Run under a display
// (xvfb-run).

#include "Zindle/tests/RenderFixture.h"

#include <wx/app.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace ZindleTesting;

const Rect kDocument(0, 0, 4000, 6000);

class Document {
public:
    Document()
        : set(plugin.NewParameters()),
          in(plugin, kDocument, kDocument, 3, 8, 90),
          out(plugin, kDocument, kDocument, 3, 8) {
        plugin.DefineParameters(*set);
    }

    TestPlugin plugin;
    std::unique_ptr<OV::Host::PS::Parameters> set;
    TestImage in;
    TestImage out;
};

// Tiles of range(0) × range(1) pixels.
void PlainTileCopy(benchmark::State& state) {
    Document document;
    for (auto _ : state) {
        ForEachTile(kDocument, int32_t(state.range(0)), int32_t(state.range(1)), [&](const Rect& tile) {
            for (int32_t y = tile.top; y < tile.bottom; ++y)
                std::memcpy(document.out.SampleAt(tile.left, y), document.in.SampleAt(tile.left, y),
                            size_t(tile.Width()) * 3);
        });
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

// The default bubble (100 × 100 near the left edge, with its text) as one filter run.
void RenderDefaultBubble(benchmark::State& state) {
    Document document;
    OV::Host::PS::ImageBuffer mask(&document.plugin);
    for (auto _ : state) {
        document.plugin.PrepareRender(*document.set, kDocument);
        ForEachTile(kDocument, int32_t(state.range(0)), int32_t(state.range(1)), [&](const Rect& tile) {
            const auto input = document.in.View(tile);
            const auto output = document.out.View(tile);
            document.plugin.Render(*document.set, *input, *output, mask, nullptr);
        });
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

void DrawWithoutSkipping(benchmark::State& state) {
    Document document;
    const BubbleGeometry::Area area{kDocument.Width(), kDocument.Height(), 0, 0};
    const BubbleSettings settings = BubbleSettings::FromParameters(*document.set);
    for (auto _ : state) {
        DrawEveryCell(settings, document.in, document.out, area, 1.0f);
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

BENCHMARK(PlainTileCopy)->Args({256, 256})->Args({64, 48})->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDefaultBubble)->Args({256, 256})->Args({64, 48})->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWithoutSkipping)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
