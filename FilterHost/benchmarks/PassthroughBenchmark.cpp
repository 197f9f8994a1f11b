// Passthrough copying a 6000 x 4000 RGB 8-bit document through advanceState, in process with
// the real bundle, against a plain copy of the same bytes.
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Run/PluginHost.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace FilterHost {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

Document BenchmarkDocument() {
    Document doc;
    doc.width = kWidth;
    doc.height = kHeight;
    doc.pixels.resize(doc.RowBytes() * size_t(kHeight));
    // Bytes climb by 7 modulo 256, and the second term adds one more every 4093 bytes: index 4092
    // gives 228 and index 4093 gives 236, so the pattern does not simply repeat every 256 bytes.
    for (size_t i = 0; i < doc.pixels.size(); ++i)
        doc.pixels[i] = uint8_t(i * 7 + i / 4093);
    return doc;
}

const Document& Input() {
    // Built on the first call and shared by both benchmarks, which each make that call before
    // their timed loop.
    static const Document doc = BenchmarkDocument();
    return doc;
}

void PlainCopy(benchmark::State& state) {
    const Document& input = Input();
    std::vector<uint8_t> target(input.pixels.size());
    for (auto _ : state) {
        std::memcpy(target.data(), input.pixels.data(), input.pixels.size());
        // The copy's result is never read, so these two calls keep the compiler from dropping the
        // memcpy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.pixels.size()));
}

// The whole repeated filter (prepare, start, continue, finish), the output document included.
void PassthroughThroughAdvanceState(benchmark::State& state) {
    const FilterPluginMainProc entry =
        PluginModule::Load(BundleInfo::Read(std::string(ZINDLE_PLUGINS_DIR) + "/Passthrough.plugin"));
    HostOptions options;
    options.progress = false;
    HostLog log;
    PluginHost host(entry, options, log);
    // An untimed first run, passing true where the loop passes false; the loop therefore measures
    // repeats only, without loading the bundle.
    if (host.Run(Input(), true).result != FILTER_OK) {
        state.SkipWithError("the first run failed");
        return;
    }
    RunOutcome outcome;
    for (auto _ : state) {
        // The previous output is moved into the call, then the assignment replaces the emptied
        // outcome.
        outcome = host.Run(Input(), false, std::move(outcome.output));
        if (outcome.result != FILTER_OK)
            state.SkipWithError("the run failed");
        benchmark::DoNotOptimize(outcome.output.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Input().pixels.size()));
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PassthroughThroughAdvanceState)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace FilterHost

BENCHMARK_MAIN();
