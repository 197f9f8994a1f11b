#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FilterHost {

// Figures of one run for `--stats`: wall time per stage and of the plug-in's first call (which
// holds its start, the toolkit's among it), wall time of the host's own work (loading the
// module, reading and writing the files, starting a private display), tiles (output areas)
// served, bytes delivered to and written back from the plug-in, the peak of host memory (the
// plug-in's buffers and handles plus the host's delivery areas), and the plug-in's warnings
// said on standard error.
class RunStats {
public:
    // Adds seconds to a stage's time (continue may run several times).
    void AddStageTime(const std::string& stage, double seconds);
    // Adds seconds to a piece of the host's own work.
    void AddHostTime(const std::string& work, double seconds);
    void CountTile() { ++tiles_; }
    void CountWarning() { ++warnings_; }
    void AddBytesRead(uint64_t bytes) { bytesRead_ += bytes; }
    void AddBytesWritten(uint64_t bytes) { bytesWritten_ += bytes; }
    void ChangeHostBytes(int64_t delta);

    uint64_t Tiles() const { return tiles_; }
    uint64_t BytesRead() const { return bytesRead_; }
    uint64_t BytesWritten() const { return bytesWritten_; }
    uint64_t PeakHostBytes() const { return peakHostBytes_; }
    // Seconds spent in stage so far (0 before its first call).
    double StageSeconds(const std::string& stage) const;

    // One line of JSON: {"stages":{...},"firstCallMs":..,"host":{...},"tiles":..,"bytesRead":..,
    // "bytesWritten":..,"peakHostBytes":..,"warnings":..,"maxResidentKiB":..}.
    std::string ToJson() const;
    // The host's times alone, for once the files are written: {"host":{...}}.
    std::string HostTimesJson() const;

private:
    std::vector<std::pair<std::string, double>> stageSeconds_;
    std::vector<std::pair<std::string, double>> hostSeconds_;
    double firstCallSeconds_ = 0;
    uint64_t tiles_ = 0;
    uint64_t bytesRead_ = 0;
    uint64_t bytesWritten_ = 0;
    int64_t hostBytes_ = 0;
    uint64_t peakHostBytes_ = 0;
    uint64_t warnings_ = 0;
};

}  // namespace FilterHost
