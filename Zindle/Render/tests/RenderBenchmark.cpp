// The filter run's cost on a 6000 × 4000 RGB document in 256 × 256 tiles: the bubble's render
// against a plain copy of every tile. Run under a display (xvfb-run).

#include "Zindle/Render/tests/RenderFixture.h"

#include "Zindle/Render/BubbleRenderer.h"

#include <wx/app.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace ZindleTesting;

// The order is top, left, bottom, right, so this is 4000 high and 6000 wide.
const Rect kDocument(0, 0, 4000, 6000);
constexpr int32_t kTile = 256;

// Goes row by row and clips the last tiles to the document: 6000 = 23 × 256 + 112 and 4000 = 15 ×
// 256 + 160, which makes 24 × 16 = 384 tiles.
template <class TileWork>
void ForEachTile(TileWork work)
{
    for (int32_t top = kDocument.top; top < kDocument.bottom; top += kTile)
        for (int32_t left = kDocument.left; left < kDocument.right; left += kTile)
            work(Rect(top, left, std::min(top + kTile, kDocument.bottom), std::min(left + kTile, kDocument.right)));
}

class Document {
public:
    Document() : set(plugin.NewParameters()), in(plugin, kDocument, kDocument, 3, 8, 90),
                 out(plugin, kDocument, kDocument, 3, 8)
    {
        plugin.DefineParameters(*set);
    }

    // Declared first because the parameter set and both images are constructed from it.
    TestPlugin plugin;
    std::unique_ptr<OV::Host::PS::Parameters> set;
    TestImage in;
    TestImage out;
};

void PlainTileCopy(benchmark::State& state)
{
    Document document;
    for (auto _ : state) {
        ForEachTile([&](const Rect& tile) {
            // Copied line by line, since a tile's lines lie a whole document row apart in memory.
            // The 3 is the bytes per pixel: three planes of 8 bits.
            for (int32_t y = tile.top; y < tile.bottom; ++y)
                std::memcpy(document.out.SampleAt(tile.left, y), document.in.SampleAt(tile.left, y),
                            size_t(tile.Width()) * 3);
        });
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

// The default bubble: 100 × 100 near the left edge, with its text.
void RenderDefaultBubble(benchmark::State& state)
{
    Document document;
    OV::Host::PS::ImageBuffer mask(&document.plugin);
    for (auto _ : state) {
        ForEachTile([&](const Rect& tile) {
            // The views are made inside the timed loop, so their cost counts as part of the run.
            const auto input = document.in.View(tile);
            const auto output = document.out.View(tile);
            document.plugin.Render(*document.set, *input, *output, mask, nullptr);
        });
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

// The same bubble drawn into every tile, without the skip of untouched tiles.
void DrawEveryTile(benchmark::State& state)
{
    Document document;
    const BubbleGeometry::Area area{kDocument.Width(), kDocument.Height(), 0, 0};
    // Read once before timing starts, whereas RenderDefaultBubble hands the parameter set to the
    // plugin for each tile.
    const BubbleSettings settings = BubbleSettings::FromParameters(*document.set);
    for (auto _ : state) {
        ForEachTile([&](const Rect& tile) {
            BubbleRenderer::DrawPiece(settings, document.out.Target(document.in, tile), tile, area, 1.0f);
        });
        benchmark::DoNotOptimize(document.out.bytes.data());
    }
}

BENCHMARK(PlainTileCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDefaultBubble)->Unit(benchmark::kMillisecond);
// The fixed count keeps the run short: two passes are 768 tile draws.
BENCHMARK(DrawEveryTile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // The application object has to be set before wxEntryStart, which initialises it;
    // wxEntryCleanup deletes it.
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    // The toolkit sees only the program name, which leaves the benchmark options for
    // benchmark::Initialize.
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
