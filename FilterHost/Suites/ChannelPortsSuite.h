#pragma once

#include "FilterAPI/FilterSuites.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Base/RunStats.h"
#include "FilterHost/Suites/ChannelPort.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace FilterHost {

// The ChannelPorts suite: the ports of the document description and the temporary ports the
// plug-in makes. Ports are looked up by their value, never followed as pointers, so a port
// the host does not know (made up, disposed, or from an earlier run) is refused with
// FILTER_ERR_PARAM, as is every bad argument; a temporary port beyond the host's memory is
// FILTER_ERR_MEMORY. Every call gives a log line, refusals also one on standard error; the
// bytes moved count in the run's figures. The suite is the current one, for its callbacks,
// while it exists.
class ChannelPortsSuite {
public:
    // temporaryLimit: bytes all temporary ports together may hold.
    ChannelPortsSuite(HostLog& log, RunStats& stats, uint64_t temporaryLimit);
    ChannelPortsSuite(const ChannelPortsSuite&) = delete;
    ChannelPortsSuite& operator=(const ChannelPortsSuite&) = delete;

    static const FilterChannelPortsSuite* Procs();

    // A read port over plane of source.
    FilterChannelPort AddReadPort(const SourceImage& source, int32_t plane);
    // A write port over plane of output (see ChannelPort).
    FilterChannelPort AddWritePort(OutputDocument& output, int32_t plane);
    // The run is over: its document ports go; temporary ports the plug-in did not dispose of
    // are reported and released.
    void EndRun();

    FilterResult CountLevels(FilterChannelPort port, int32_t* count);
    FilterResult GetDepth(FilterChannelPort port, int32_t* depth);
    FilterResult GetDataBounds(FilterChannelPort port, FilterRect32* bounds);
    FilterResult ReadPixelsFromLevel(FilterChannelPort port, int32_t level, FilterRect32* rect,
                                     const FilterPixelMemoryDesc* destination);
    FilterResult WritePixelsToBaseLevel(FilterChannelPort port, FilterRect32* rect,
                                        const FilterPixelMemoryDesc* source);
    FilterResult ReadScaledPixels(FilterChannelPort port, FilterRect32* readRect, const FilterScalingInfo* scaling,
                                  const FilterPixelMemoryDesc* destination);
    FilterResult NewPort(FilterChannelPort* port, const FilterRect32* bounds, int32_t depth);
    FilterResult DisposePort(FilterChannelPort port);

private:
    FilterChannelPort Add(std::unique_ptr<ChannelPort> port);
    ChannelPort* Find(FilterChannelPort port);
    // A pixel transfer (read, write or scaled read) on a known port with usable memory.
    enum class Direction { ToPlugin, FromPlugin };
    template <class Operation>
    FilterResult Transfer(const char* call, Direction direction, FilterChannelPort port, FilterRect32* rect,
                          const FilterPixelMemoryDesc* memory, Operation transfer);
    FilterResult Logged(const std::string& call, FilterResult result);
    uint64_t TemporaryBytes() const;

    static std::string Name(FilterChannelPort port);
    static std::string Describe(const FilterRect32* rect);

    HostLog& log_;
    RunStats& stats_;
    uint64_t temporaryLimit_;
    std::map<uintptr_t, std::unique_ptr<ChannelPort>> ports_;
    uintptr_t nextId_ = 1;
    ActiveInstance<ChannelPortsSuite> active_;
};

}  // namespace FilterHost
