// The live preview in process: the real effect (ZindleEffect) under the Photoshop viewer, on the
// host library's filter record, channel ports and display callback, with a 6000 × 4000 RGB
// 8-bit document in a 1600 × 1000 view drawn into a memory bitmap through the toolkit's
// graphics context, as the panel draws it.
//
// - FirstPreview: a new viewer's first preview (the fit, the fetch at the fit scale, the render).
// - ChangeAtFit: a full preview after a parameter change at the fit zoom.
// - PanAt100: a pan of 100 source pixels at 100 % (no fetch, no render).
// - PanAt800: a pan at 800 % (only the visible part is enlarged).
// Each through channel ports and (but PanAt800) through advanceState alone.
//
// Counters per iteration: renders (calls of the effect's Render), readKiB (pixels the host
// delivered: fetches and enlargements), renderMs and displayMs (time inside the effect's
// render and inside the host's display callback). Without a display one of the host's own is
// started, so xvfb-run is optional.
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Display/PrivateDisplay.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"
#include "FilterHost/Testing/BenchmarkScratch.h"
#include "OVHostParam/ViewerWindow.h"
#include "OVHostParam_wxUI/Photoshop/Viewer.h"
#include "Zindle/ZindlePlugin.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Zindle;

using namespace FilterHost;
using Clock = std::chrono::steady_clock;

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kViewWidth = 1600;
constexpr int32_t kViewHeight = 1000;

enum Path : int64_t { kChannelPorts = 0, kAdvanceOnly = 1 };

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The effect with its dialog replaced by the benchmark's body, holding the host as the dialog
// does; it times and counts its renders.
class PreviewHost : public ZindlePlugin<OV::Host::PS::Host> {
public:
    static inline std::function<void(PreviewHost&, OV::Host::PS::Parameters&)> dialog;

    bool ShowDialog(OV::Host::PS::Parameters& set) override {
        hostLock.MainHold();
        dialog(*this, set);
        hostLock.MainRelease();
        return false;
    }
    void Render(OV::Host::PS::Parameters& set, OV::Host::PS::ImageBuffer& in, OV::Host::PS::ImageBuffer& out,
                OV::Host::PS::ImageBuffer& mask, OV::Host::PS::ImageBuffer* extras) override {
        const auto begin = Clock::now();
        ZindlePlugin<OV::Host::PS::Host>::Render(set, in, out, mask, extras);
        renderSeconds += Seconds(begin);
        ++renders;
    }

    uint64_t renders = 0;
    double renderSeconds = 0.0;
};

void PreviewEntry(int16_t selector, void* record, intptr_t* data, int16_t* result) {
    PreviewHost plugin;
    plugin.Attach(selector == FILTER_SELECTOR_ABOUT, record, data, result, "Orvane Zindle");
    plugin.Dispatch(selector);
}

// The time inside the host's display callback, wrapped around the one the record offers.
struct DisplayTiming {
    static inline FilterDisplayPixelsProc hostDisplay = nullptr;
    static inline double seconds = 0.0;

    static FilterResult Timed(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow, int32_t dstCol,
                              void* platformContext) {
        const auto begin = Clock::now();
        const FilterResult result = hostDisplay(source, srcRect, dstRow, dstCol, platformContext);
        seconds += Seconds(begin);
        return result;
    }
};

// What the viewer asks of its window: one logical unit per pixel, failures on standard error.
class BenchWindow : public OV::Host::Param::ViewerWindow {
public:
    void RefreshView() override {}
    double ContentScaleFactor() const override { return 1.0; }
    void TransferDataToTopLevel() override {}
    void ShowViewerError(const std::string& message) override { error = message; }
    std::string error;
};

const Document& BigDocument() {
    static const Document doc = [] {
        Document d;
        d.width = kWidth;
        d.height = kHeight;
        d.pixels.resize(d.RowBytes() * size_t(d.height));
        for (size_t i = 0; i < d.pixels.size(); ++i)
            d.pixels[i] = uint8_t(i * 7 + i / 4093);
        return d;
    }();
    return doc;
}

std::filesystem::path Scratch() { return std::filesystem::temp_directory_path() / "PreviewBenchmark"; }

// One viewer over the real host in the dialog's state, drawing the whole view.
class Preview {
public:
    Preview(PreviewHost& host, OV::Host::PS::Parameters& set, PluginHost& pluginHost)
        : host_(host), pluginHost_(pluginHost), bitmap_(kViewWidth, kViewHeight, 24), dc_(bitmap_) {
        NewViewer(set);
    }

    // One drawn preview; false (with the reason in state) when it failed.
    bool Draw(benchmark::State& state) {
        int32_t x = 0, y = 0, width = kViewWidth, height = kViewHeight, status = -1;
        viewer_->DrawPreview(x, y, width, height, dc_, status);
        if (status == 3 || width == 0) {
            state.SkipWithError(("the preview failed: status " + std::to_string(status) + " " + window_.error).c_str());
            return false;
        }
        return true;
    }
    OV::Host::PS::Viewer& Viewer() { return *viewer_; }
    void NewViewer(OV::Host::PS::Parameters& set) {
        viewer_ = std::make_unique<OV::Host::PS::Viewer>(&host_, &set);
        viewer_->panel = &window_;
    }

    // The counters from here on.
    void StartCounting() {
        renders_ = host_.renders;
        renderSeconds_ = host_.renderSeconds;
        displaySeconds_ = DisplayTiming::seconds;
        bytesRead_ = pluginHost_.Stats().BytesRead();
    }
    void Report(benchmark::State& state) const {
        const double n = double(state.iterations());
        state.counters["renders"] = double(host_.renders - renders_) / n;
        state.counters["readKiB"] = double(pluginHost_.Stats().BytesRead() - bytesRead_) / 1024.0 / n;
        state.counters["renderMs"] = (host_.renderSeconds - renderSeconds_) * 1000.0 / n;
        state.counters["displayMs"] = (DisplayTiming::seconds - displaySeconds_) * 1000.0 / n;
        state.counters["zoom"] = double(viewer_->zoom);
    }

private:
    PreviewHost& host_;
    PluginHost& pluginHost_;
    BenchWindow window_;
    wxBitmap bitmap_;
    wxMemoryDC dc_;
    std::unique_ptr<OV::Host::PS::Viewer> viewer_;
    uint64_t renders_ = 0;
    double renderSeconds_ = 0.0;
    double displaySeconds_ = 0.0;
    uint64_t bytesRead_ = 0;
};

// Runs body inside the start stage's dialog of a host session over the big document.
void InDialog(benchmark::State& state, const std::function<void(Preview&, OV::Host::PS::Parameters&)>& body) {
    HostOptions options;
    options.progress = false;
    options.dialog = true;
    if (state.range(0) == kAdvanceOnly)
        options.without.insert(HostFeature::ChannelPorts);
    state.SetLabel(state.range(0) == kChannelPorts ? "channel ports" : "advanceState only");
    HostLog log;
    PluginHost pluginHost(&PreviewEntry, options, log);
    DescriptorServices descriptors(pluginHost, options, Scratch() / "state", log, std::nullopt);
    PixelServices pixels(pluginHost, options, log);
    DisplayService display(pluginHost, options, log);
    bool ran = false;
    PreviewHost::dialog = [&](PreviewHost& host, OV::Host::PS::Parameters& set) {
        ran = true;
        DisplayTiming::hostDisplay = host.filterRecord->displayPixels;
        if (DisplayTiming::hostDisplay == nullptr) {
            state.SkipWithError("the host offers no display callback");
            return;
        }
        host.filterRecord->displayPixels = &DisplayTiming::Timed;
        Preview preview(host, set, pluginHost);
        body(preview, set);
    };
    const RunOutcome outcome = pluginHost.Run(BigDocument(), true);
    if (!ran)
        state.SkipWithError(("the dialog did not open: " + std::string(PluginHost::StageName(outcome.stage)) +
                             " stage, result " + std::to_string(outcome.result) + " " + outcome.errorText)
                                .c_str());
}

void FirstPreview(benchmark::State& state) {
    InDialog(state, [&](Preview& preview, OV::Host::PS::Parameters& set) {
        preview.StartCounting();
        for (auto _ : state) {
            preview.NewViewer(set);
            const auto begin = Clock::now();
            if (!preview.Draw(state))
                return;
            state.SetIterationTime(Seconds(begin));
        }
        preview.Report(state);
    });
}

void ChangeAtFit(benchmark::State& state) {
    InDialog(state, [&](Preview& preview, OV::Host::PS::Parameters&) {
        if (!preview.Draw(state))
            return;
        preview.StartCounting();
        for (auto _ : state) {
            const auto begin = Clock::now();
            preview.Viewer().ParametersChanged();
            if (!preview.Draw(state))
                return;
            state.SetIterationTime(Seconds(begin));
        }
        preview.Report(state);
    });
}

// Pans back and forth by pan view pixels at zoom.
void PanAt(benchmark::State& state, float zoom, int32_t pan) {
    InDialog(state, [&](Preview& preview, OV::Host::PS::Parameters&) {
        OV::Host::PS::Viewer& viewer = preview.Viewer();
        if (!preview.Draw(state))
            return;
        viewer.SetZoom(zoom);
        if (!preview.Draw(state) || !preview.Draw(state))
            return;
        preview.StartCounting();
        int32_t direction = 1;
        for (auto _ : state) {
            const auto begin = Clock::now();
            viewer.SetOffset(viewer.offsetX + direction * pan, viewer.offsetY);
            if (!preview.Draw(state))
                return;
            state.SetIterationTime(Seconds(begin));
            direction = -direction;
        }
        preview.Report(state);
    });
}

void PanAt100(benchmark::State& state) { PanAt(state, 1.0f, 100); }

void PanAt800(benchmark::State& state) { PanAt(state, 8.0f, 100); }

// On both ways of reading pixels when bothPaths (without channel ports the preview never
// magnifies), medians of five repetitions.
void Register(const char* name, void (*run)(benchmark::State&), bool bothPaths) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, run)->Arg(kChannelPorts);
    if (bothPaths)
        registered->Arg(kAdvanceOnly);
    registered->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    FilterHost::Testing::PrepareBenchmarkScratch(Scratch());
    HostLog log;
    const auto display = PrivateDisplay::StartIfNeeded(true, log);
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::fprintf(stderr, "the toolkit does not start (no display?)\n");
        return 1;
    }
    Register("FirstPreview", FirstPreview, true);
    Register("ChangeAtFit", ChangeAtFit, true);
    Register("PanAt100", PanAt100, true);
    Register("PanAt800", PanAt800, false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    std::filesystem::remove_all(Scratch());
    return 0;
}
