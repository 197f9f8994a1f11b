#include "FilterHost/Base/RunStats.h"

#include <sys/resource.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace FilterHost {

namespace {

template <class StageList>
auto FindStage(StageList& stages, const std::string& stage) {
    return std::find_if(stages.begin(), stages.end(), [&](const auto& pair) { return pair.first == stage; });
}

void AddTime(std::vector<std::pair<std::string, double>>& times, const std::string& name, double seconds) {
    const auto entry = FindStage(times, name);
    if (entry == times.end())
        times.emplace_back(name, seconds);
    else
        entry->second += seconds;
}

nlohmann::ordered_json Milliseconds(const std::vector<std::pair<std::string, double>>& times) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, seconds] : times)
        json[name + "Ms"] = seconds * 1000.0;
    return json;
}

}  // namespace

void RunStats::AddStageTime(const std::string& stage, double seconds) {
    if (stageSeconds_.empty())
        firstCallSeconds_ = seconds;
    AddTime(stageSeconds_, stage, seconds);
}

void RunStats::AddHostTime(const std::string& work, double seconds) { AddTime(hostSeconds_, work, seconds); }

double RunStats::StageSeconds(const std::string& stage) const {
    const auto entry = FindStage(stageSeconds_, stage);
    return entry == stageSeconds_.end() ? 0.0 : entry->second;
}

void RunStats::ChangeHostBytes(int64_t delta) {
    hostBytes_ += delta;
    peakHostBytes_ = std::max(peakHostBytes_, uint64_t(std::max<int64_t>(hostBytes_, 0)));
}

std::string RunStats::ToJson() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const nlohmann::ordered_json line = {
        {"stages", Milliseconds(stageSeconds_)},
        {"firstCallMs", firstCallSeconds_ * 1000.0},
        {"host", Milliseconds(hostSeconds_)},
        {"tiles", tiles_},
        {"bytesRead", bytesRead_},
        {"bytesWritten", bytesWritten_},
        {"peakHostBytes", peakHostBytes_},
        {"warnings", warnings_},
        {"maxResidentKiB", usage.ru_maxrss},
    };
    return line.dump();
}

std::string RunStats::HostTimesJson() const {
    return nlohmann::ordered_json{{"host", Milliseconds(hostSeconds_)}}.dump();
}

}  // namespace FilterHost
