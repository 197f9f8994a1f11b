#include "FilterHost/Run/RunStats.h"

#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace FilterHost {

namespace {

// A template, so that it serves both the const and the changeable lists.
template <class StageList>
auto FindStage(StageList& stages, const std::string& stage) {
    return std::find_if(stages.begin(), stages.end(), [&](const auto& pair) { return pair.first == stage; });
}

}  // namespace

void RunStats::AddStageTime(const std::string& stage, double seconds) {
    const auto entry = FindStage(stageSeconds_, stage);
    if (entry == stageSeconds_.end())
        stageSeconds_.emplace_back(stage, seconds);
    else
        entry->second += seconds;
}

double RunStats::StageSeconds(const std::string& stage) const {
    const auto entry = FindStage(stageSeconds_, stage);
    return entry == stageSeconds_.end() ? 0.0 : entry->second;
}

void RunStats::ChangeHostBytes(int64_t delta) {
    hostBytes_ += delta;
    // The running total is signed and clamped at zero before the unsigned comparison, as a
    // negative value would turn into a huge peak. Changes of +100, -30 and +50 give totals of 100,
    // 70 and 120, and a peak of 120.
    peakHostBytes_ = std::max(peakHostBytes_, uint64_t(std::max<int64_t>(hostBytes_, 0)));
}

std::string RunStats::ToJson() const {
    nlohmann::ordered_json stages = nlohmann::ordered_json::object();
    for (const auto& [stage, seconds] : stageSeconds_)
        stages[stage + "Ms"] = seconds * 1000.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const nlohmann::ordered_json line = {
        {"stages", stages},
        {"tiles", tiles_},
        {"bytesRead", bytesRead_},
        {"bytesWritten", bytesWritten_},
        {"peakHostBytes", peakHostBytes_},
        {"maxResidentKiB", usage.ru_maxrss},
    };
    return line.dump();
}

}  // namespace FilterHost
