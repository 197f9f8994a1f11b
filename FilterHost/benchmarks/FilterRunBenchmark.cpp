// The start stage of a filter run, in process with the real bundles: Passthrough (the copying
// plug-in) against Zindle with its default bubble, on 6000 x 4000 documents, through channel
// ports and through advanceState alone. Zindle on a one-tile document gives the cost that does
// not grow with the pixels once the toolkit runs; firstStageMs is the first stage of the
// process, where the toolkit starts from nothing (once per process). The rest is per pixel.
//
// Times are the host's own stage timing; peakHostMiB is the most host memory (buffers, handles
// and delivery areas) the plug-in held at once. Without a display one of the host's own is
// started, so xvfb-run is optional.
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Descriptors/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Display/PrivateDisplay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace FilterHost;

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kOneTile = 200;

enum class Kind { Rgb8, Rgb32, Gray16, Rgb8OneTile };
enum Path : int64_t { kChannelPorts = 0, kAdvanceOnly = 1 };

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
std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / "FilterRunBenchmark";
}

// One plug-in loaded into a host with the pixel and descriptor services, as filterhost runs
// it: one `apply` (no dialog: the defaults, as no settings are stored), then `repeat`.
class Session {
public:
    Session(const char* plugin, Path path) {
        options_.progress = false;
        if (path == kAdvanceOnly)
            options_.without.insert(HostFeature::ChannelPorts);
        entry_ = PluginModule::Load(BundleInfo::Read(std::string(ZINDLE_PLUGINS_DIR) + "/" + plugin + ".plugin"));
        host_ = std::make_unique<PluginHost>(entry_, options_, log_);
        descriptors_ = std::make_unique<DescriptorServices>(*host_, options_, Scratch(), log_);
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

// The parameters stage of the process's first run of each plug-in: where its toolkit, if it
// has one, starts for the first time (later starts in the process find it set up).
std::map<std::string, double>& FirstStageSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

void StartStage(benchmark::State& state, const char* plugin, Kind kind) {
    const Document& input = DocumentOf(kind);
    Session session(plugin, Path(state.range(0)));
    if (const std::string failure = session.Run(input, true); !failure.empty()) {
        state.SkipWithError(("the first run failed in the " + failure).c_str());
        return;
    }
    FirstStageSeconds().emplace(plugin, session.ParametersSeconds());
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
    state.counters["firstStageMs"] = FirstStageSeconds()[plugin] * 1000.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.pixels.size()));
    state.SetLabel(state.range(0) == kChannelPorts ? "channel ports" : "advanceState only");
}

void Register(const char* name, const char* plugin, Kind kind) {
    benchmark::RegisterBenchmark(name, StartStage, plugin, kind)
        ->Arg(kChannelPorts)
        ->Arg(kAdvanceOnly)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Zindle's stored settings live in a folder of the benchmark's own, so every run uses the
    // defaults; the toolkit's accessibility bridge is of no use here.
    const std::filesystem::path scratch = Scratch();
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    HostLog log;
    const auto display = PrivateDisplay::StartIfNeeded(true, log);

    Register("Passthrough/RGB8", "Passthrough", Kind::Rgb8);
    Register("Zindle/RGB8", "Zindle", Kind::Rgb8);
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
    std::filesystem::remove_all(scratch);
    return 0;
}
