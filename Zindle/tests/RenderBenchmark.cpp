// The tile render alone on a 6000 × 4000 RGB document: the bubble's render of every tile (at
// the tiles a host picks by default and at small odd ones) against a plain copy of the same
// tiles, and the bubble drawn into every cell without skipping any. Then a 100,000-character
// text on 600 × 400 against the same text on 6000 × 4000, in the sample balloon's 300 × 170
// ellipse and in a 6000 × 4000 rectangle from the top-left corner (the whole of the large
// document, and far beyond the small one): the text is laid out once per run, so the large
// document may cost only the few times more that its pixels and its drawn lines do, without a fit
// and with "grow, then shrink" and lines that follow the shape. Then a 10 MB text on 1000 × 800:
// only what the bubble can show is measured. Last, an edit in the preview of a 6000 × 4000
// document with a fitted 2,000-character text.

#include "Zindle/tests/RenderFixture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace Zindle;

using namespace Zindle::Testing;

const Rect kDocument(0, 0, 4000, 6000);
const Rect kSmallDocument(0, 0, 400, 600);

class Document {
public:
    explicit Document(const Rect& rect = kDocument)
        : set(plugin.NewParameters()), in(plugin, rect, rect, 3, 8, 90), out(plugin, rect, rect, 3, 8) {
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

// The document's bubble over all of it, as one filter run in tiles of the given size.
// plugin renders; by default the document's own, which keeps what it laid out from run to run.
void FilterRun(Document& document, int32_t tileWidth, int32_t tileHeight, TestPlugin* plugin = nullptr) {
    TestPlugin& effect = plugin ? *plugin : document.plugin;
    OV::Host::PS::ImageBuffer mask(document.plugin.Call());
    const Rect& rect = document.in.rect;
    effect.PrepareRender(*document.set, rect);
    ForEachTile(rect, tileWidth, tileHeight, [&](const Rect& tile) {
        const auto input = document.in.View(tile);
        const auto output = document.out.View(tile);
        effect.Render(*document.set, *input, *output, mask, nullptr);
    });
    benchmark::DoNotOptimize(document.out.bytes.data());
}

// The default bubble (100 × 100 near the left edge, with its text) as one filter run.
void RenderDefaultBubble(benchmark::State& state) {
    Document document;
    for (auto _ : state)
        FilterRun(document, int32_t(state.range(0)), int32_t(state.range(1)));
}

// size characters of words of 1 to 9 letters, the same every time.
std::string LongText(size_t size = 100000) {
    std::mt19937 words(7);
    std::string text;
    while (text.size() < size) {
        const size_t length = 1 + words() % 9;
        for (size_t i = 0; i < length; ++i)
            text += char('a' + words() % 26);
        text += ' ';
    }
    text.resize(size);
    return text;
}

// Four letters that differ for every n below 26 to the fourth.
std::string Numbered(size_t n) {
    return {char('a' + n % 26), char('a' + n / 26 % 26), char('a' + n / 676 % 26), char('a' + n / 17576 % 26)};
}

enum DocumentSize : int64_t { kSmall = 0, kLarge = 1 };
enum BubbleSize : int64_t { kBalloon = 0, kPage = 1 };

// range(0): the document (DocumentSize), range(1): the bubble (BubbleSize), range(2): 1 for Fit
// "grow, then shrink" with lines that follow the shape; in 256 × 256 tiles. Every run is made by
// an effect of its own, which lays the text out and measures it anew, as the filter run of a new
// process does.
void RenderLongText(benchmark::State& state) {
    Document document(state.range(0) == kSmall ? kSmallDocument : kDocument);
    auto& set = *document.set;
    const bool page = state.range(1) == kPage;
    set.StoreInt(page ? BubbleParameters::Rectangle : BubbleParameters::Ellipse, BubbleParameters::Shape);
    set.StoreFloat(page ? 6000.0 : 300.0, BubbleParameters::Width);
    set.StoreFloat(page ? 4000.0 : 170.0, BubbleParameters::Height);
    set.StoreFloat(page ? 0.0 : 8.0, BubbleParameters::XPosition);
    set.StoreFloat(page ? 0.0 : 8.0, BubbleParameters::YPosition);
    set.StoreFloat(22.0, BubbleParameters::FontSize);
    set.StoreInt(state.range(2) == 1 ? BubbleParameters::GrowThenShrink : BubbleParameters::FitNone,
                 BubbleParameters::Fit);
    set.StoreBool(state.range(2) == 1, BubbleParameters::LinesFollowShape);
    set.StoreString(LongText(), BubbleParameters::Text);
    for (auto _ : state) {
        state.PauseTiming();
        auto effect = std::make_unique<TestPlugin>();
        state.ResumeTiming();
        FilterRun(document, 256, 256, effect.get());
    }
}

enum Edit : int64_t { kColour = 0, kText = 1 };

// A preview edit: the 1600 × 1000 view of a 6000 × 4000 document (at the scale 1600 / 6000) drawn
// again after a change, with a 2,000-character text in a 600 × 400 ellipse, Fit "grow, then
// shrink" and lines that follow the shape. range(0): the edit (Edit): the fill's colour, which
// keeps the fit, or the text's last four letters, new at every edit as typing makes them, which
// fits it anew (the measurements of the lines that did not change are kept).
void PreviewEdit(benchmark::State& state) {
    constexpr float kScale = 1600.0f / 6000.0f;
    const Rect view(0, 0, 1000, 1600);
    const BubbleGeometry::Area shown{1600, int64_t(4000 * kScale), 0, 0};
    TestPlugin plugin;
    TestImage in(plugin, view, view, 3, 8, 90);
    TestImage out(plugin, view, view, 3, 8);
    const auto set = plugin.NewParameters();
    plugin.DefineParameters(*set);
    set->StoreFloat(600.0, BubbleParameters::Width);
    set->StoreFloat(400.0, BubbleParameters::Height);
    set->StoreFloat(40.0, BubbleParameters::XPosition);
    set->StoreFloat(40.0, BubbleParameters::YPosition);
    set->StoreFloat(22.0, BubbleParameters::FontSize);
    set->StoreInt(BubbleParameters::GrowThenShrink, BubbleParameters::Fit);
    set->StoreBool(true, BubbleParameters::LinesFollowShape);
    const std::string text = LongText(2000);
    set->StoreString(text, BubbleParameters::Text);
    BubbleSettings settings = BubbleSettings::FromParameters(*set);
    BubbleRenderer renderer;
    renderer.SetDocument({6000, 4000, 0, 0});
    renderer.RenderArea(settings, out.Target(in, view), view, shown, kScale);
    size_t edit = 0;
    for (auto _ : state) {
        ++edit;
        if (state.range(0) == kText)
            settings.text = text.substr(0, 1996) + Numbered(edit);
        else
            settings.fillColor = {edit % 2 == 0 ? 1.0 : 0.9, 1.0, 1.0};
        renderer.Reset();
        renderer.RenderArea(settings, out.Target(in, view), view, shown, kScale);
        benchmark::DoNotOptimize(out.bytes.data());
    }
}

// A 10 MB text in the default bubble, as one filter run on 1000 × 800 in 256 × 256 tiles.
void RenderHugeText(benchmark::State& state) {
    Document document(Rect(0, 0, 800, 1000));
    document.set->StoreString(LongText(10000000), BubbleParameters::Text);
    for (auto _ : state)
        FilterRun(document, 256, 256);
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
BENCHMARK(RenderLongText)
    ->ArgNames({"large", "page", "fit"})
    ->ArgsProduct({{kSmall, kLarge}, {kBalloon, kPage}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(RenderHugeText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PreviewEdit)->ArgNames({"text"})->Args({kColour})->Args({kText})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
