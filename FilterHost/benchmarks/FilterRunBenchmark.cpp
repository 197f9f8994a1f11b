// The start stage of a filter run, in process with the real bundles: Passthrough (the copying
// plug-in) against Zindle with its default bubble and with the balloon of
// samples/hello-balloon.json, on 6000 x 4000 documents, through channel ports and through
// advanceState alone, at the tiles the plug-in picks and at suggested 64 x 48 tiles (as
// `--tile 64x48`). Zindle on a one-tile document gives the cost that does not grow with the
// pixels once the toolkit runs. The rest is per pixel.
//
// The first run of each plug-in in the process is the cold one: firstStageMs is its first stage
// (where the toolkit starts from nothing), firstRunMs the whole run and firstStartMs its start
// stage (where the fonts are first loaded). Only the process's very first benchmark of a plug-in
// shows them cold: select one with --benchmark_filter to see them for it.
//
// Times are the host's own stage timing; peakHostMiB is the most host memory (buffers, handles
// and delivery areas) the plug-in held at once. Without a display one of the host's own is
// started, so xvfb-run is optional.
#include "FilterHost/Display/PrivateDisplay.h"
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"
#include "FilterHost/Testing/BenchmarkScratch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace FilterHost {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kOneTile = 200;

enum class Kind { Rgb8, Rgb32, Gray16, Rgb8OneTile };
enum Path : int64_t { kChannelPorts = 0, kAdvanceOnly = 1 };

// What the host asks for besides the document: suggested tiles (0 x 0: none) and an action file
// to play back (none: the plug-in's defaults, as no settings are stored).
struct Request {
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    const char* playFile = nullptr;
};

const Request kDefaults{};
const Request kSmallTiles{64, 48};
const std::string kBalloon = std::string(ZINDLE_SOURCE_DIR) + "/samples/hello-balloon.json";
const Request kBalloonRequest{0, 0, kBalloon.c_str()};
const Request kBalloonSmallTiles{64, 48, kBalloon.c_str()};

// A document whose samples vary from pixel to pixel, within each depth's range.
Document MakeDocument(Kind kind) {
    Document doc;
    const bool oneTile = kind == Kind::Rgb8OneTile;
    doc.width = oneTile ? kOneTile : kWidth;
    doc.height = oneTile ? kOneTile : kHeight;
    doc.mode = kind == Kind::Gray16 ? FILTER_MODE_GRAY16 : kind == Kind::Rgb32 ? FILTER_MODE_RGB96 : FILTER_MODE_RGB;
    doc.depth = kind == Kind::Gray16 ? 16 : kind == Kind::Rgb32 ? 32 : 8;
    doc.colorPlanes = kind == Kind::Gray16 ? 1 : 3;
    doc.pixels.resize(doc.RowBytes() * size_t(doc.height));
    const size_t samples = doc.pixels.size() / doc.SampleBytes();
    for (size_t i = 0; i < samples; ++i) {
        const auto value = uint32_t(i * 7 + i / 4093);
        uint8_t* at = doc.pixels.data() + i * doc.SampleBytes();
        if (doc.depth == 8) {
            *at = uint8_t(value);
        } else if (doc.depth == 16) {
            const auto sample = uint16_t(value % 32769);
            std::memcpy(at, &sample, sizeof sample);
        } else {
            const float sample = float(value % 1001) / 1000.0f;
            std::memcpy(at, &sample, sizeof sample);
        }
    }
    return doc;
}

const Document& DocumentOf(Kind kind) {
    static std::map<Kind, Document> made;
    auto found = made.find(kind);
    if (found == made.end())
        found = made.emplace(kind, MakeDocument(kind)).first;
    return found->second;
}

// The benchmark's own folder for the host's state and the plug-in's stored settings.
std::filesystem::path Scratch() { return std::filesystem::temp_directory_path() / "FilterRunBenchmark"; }

// One plug-in loaded into a host with the pixel and descriptor services, as filterhost runs
// it: one `apply` (no dialog), then `repeat`. Each session keeps its state (the registry) in a
// folder of its own, so no session starts from the settings another one stored.
class Session {
public:
    Session(const std::string& name, const char* plugin, Path path, const Request& request) {
        options_.progress = false;
        options_.tileWidth = request.tileWidth;
        options_.tileHeight = request.tileHeight;
        if (request.playFile)
            options_.playFile = request.playFile;
        if (path == kAdvanceOnly)
            options_.without.insert(HostFeature::ChannelPorts);
        const BundleInfo bundle = BundleInfo::Read(std::string(ZINDLE_PLUGINS_DIR) + "/" + plugin + ".plugin");
        entry_ = PluginModule::Load(bundle);
        host_ = std::make_unique<PluginHost>(entry_, options_, log_);
        descriptors_ =
            std::make_unique<DescriptorServices>(*host_, options_, Scratch() / (name + "-" + std::to_string(path)),
                                                 log_, DescriptorServices::PlayFile(options_, bundle.identifier));
        pixels_ = std::make_unique<PixelServices>(*host_, options_, log_);
    }

    // Empty when the run succeeds, else what went wrong.
    std::string Run(const Document& input, bool fromMenu) {
        outcome_ = host_->Run(input, fromMenu, std::move(outcome_.output));
        if (outcome_.result == FILTER_OK)
            return {};
        return std::string(PluginHost::StageName(outcome_.stage)) + " stage: result " +
               std::to_string(outcome_.result) + " " + outcome_.errorText;
    }
    double StartSeconds() const { return host_->Stats().StageSeconds("start"); }
    double ParametersSeconds() const { return host_->Stats().StageSeconds("parameters"); }
    uint64_t PeakHostBytes() const { return host_->Stats().PeakHostBytes(); }

private:
    HostOptions options_;
    HostLog log_;
    FilterPluginMainProc entry_ = nullptr;
    std::unique_ptr<PluginHost> host_;
    std::unique_ptr<DescriptorServices> descriptors_;
    std::unique_ptr<PixelServices> pixels_;
    RunOutcome outcome_;
};

// The process's first run of a plug-in: its first stage, where its toolkit, if it has one,
// starts for the first time (later starts in the process find it set up), the whole run and its
// start stage.
struct FirstRun {
    double stageSeconds = 0.0;
    double runSeconds = 0.0;
    double startSeconds = 0.0;
};

std::map<std::string, FirstRun>& FirstRuns() {
    static std::map<std::string, FirstRun> runs;
    return runs;
}

void StartStage(benchmark::State& state, std::string name, const char* plugin, Kind kind, Request request) {
    const Document& input = DocumentOf(kind);
    Session session(name, plugin, Path(state.range(0)), request);
    const auto begin = std::chrono::steady_clock::now();
    if (const std::string failure = session.Run(input, true); !failure.empty()) {
        state.SkipWithError(("the first run failed in the " + failure).c_str());
        return;
    }
    const std::chrono::duration<double> firstRun = std::chrono::steady_clock::now() - begin;
    FirstRuns().emplace(plugin, FirstRun{session.ParametersSeconds(), firstRun.count(), session.StartSeconds()});
    for (auto _ : state) {
        const double before = session.StartSeconds();
        if (const std::string failure = session.Run(input, false); !failure.empty()) {
            state.SkipWithError(("a run failed in the " + failure).c_str());
            return;
        }
        state.SetIterationTime(session.StartSeconds() - before);
    }
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["documentMiB"] = double(input.pixels.size()) / kMiB;
    state.counters["peakHostMiB"] = double(session.PeakHostBytes()) / kMiB;
    const FirstRun& first = FirstRuns()[plugin];
    state.counters["firstStageMs"] = first.stageSeconds * 1000.0;
    state.counters["firstRunMs"] = first.runSeconds * 1000.0;
    state.counters["firstStartMs"] = first.startSeconds * 1000.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.pixels.size()));
    state.SetLabel(state.range(0) == kChannelPorts ? "channel ports" : "advanceState only");
}

void Register(const std::string& name, const char* plugin, Kind kind, const Request& request = kDefaults) {
    benchmark::RegisterBenchmark(name.c_str(), StartStage, name, plugin, kind, request)
        ->Arg(kChannelPorts)
        ->Arg(kAdvanceOnly)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace FilterHost

int main(int argc, char** argv) {
    using namespace FilterHost;
    Testing::PrepareBenchmarkScratch(Scratch());
    HostLog log;
    const auto display = PrivateDisplay::StartIfNeeded(true, log);

    Register("Passthrough/RGB8", "Passthrough", Kind::Rgb8);
    Register("Zindle/RGB8", "Zindle", Kind::Rgb8);
    Register("Zindle/RGB8Balloon", "Zindle", Kind::Rgb8, kBalloonRequest);
    Register("Passthrough/RGB8Tiles64x48", "Passthrough", Kind::Rgb8, kSmallTiles);
    Register("Zindle/RGB8Tiles64x48", "Zindle", Kind::Rgb8, kSmallTiles);
    Register("Zindle/RGB8BalloonTiles64x48", "Zindle", Kind::Rgb8, kBalloonSmallTiles);
    Register("Zindle/RGB8OneTile", "Zindle", Kind::Rgb8OneTile);
    Register("Passthrough/RGB32", "Passthrough", Kind::Rgb32);
    Register("Zindle/RGB32", "Zindle", Kind::Rgb32);
    Register("Passthrough/Gray16", "Passthrough", Kind::Gray16);
    Register("Zindle/Gray16", "Zindle", Kind::Gray16);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
