/*
 * Answers the plug-in's channel port callbacks and keeps the ports behind them. A callback in
 * kProcs goes through Call to the current suite, which looks the handle up in ports_ and passes
 * the work to the ChannelPort found. The three pixel transfers share Transfer, which checks
 * arguments, turns a failed allocation into a result code, counts bytes and logs. Handles are
 * numbers given out by Add; document ports stay until EndRun, while temporary ones can go earlier
 * through DisposePort.
 */
#include "FilterHost/Suites/ChannelPortsSuite.h"

#include "FilterHost/Documents/SampleDepth.h"

#include <new>
#include <optional>

namespace FilterHost {

namespace {

using Active = ActiveInstance<ChannelPortsSuite>;

// The callbacks: answered by the current suite, refused when there is none.
template <auto Method, class... Args>
FilterResult Call(Args... args) {
    // The table's functions carry no suite argument, so the suite is looked up at call time; a
    // call made while none exists gets an error code.
    ChannelPortsSuite* suite = Active::Current();
    return suite ? (suite->*Method)(args...) : FilterResult(FILTER_ERR_PARAM);
}

// Entries are matched to the table's members by position. CountLevels and GetDepth have the same
// signature, so the compiler would not notice if these two were swapped.
const FilterChannelPortsSuite kProcs = {
    Call<&ChannelPortsSuite::CountLevels, FilterChannelPort, int32_t*>,
    Call<&ChannelPortsSuite::GetDepth, FilterChannelPort, int32_t*>,
    Call<&ChannelPortsSuite::GetDataBounds, FilterChannelPort, FilterRect32*>,
    Call<&ChannelPortsSuite::ReadPixelsFromLevel, FilterChannelPort, int32_t, FilterRect32*,
         const FilterPixelMemoryDesc*>,
    Call<&ChannelPortsSuite::WritePixelsToBaseLevel, FilterChannelPort, FilterRect32*, const FilterPixelMemoryDesc*>,
    Call<&ChannelPortsSuite::ReadScaledPixels, FilterChannelPort, FilterRect32*, const FilterScalingInfo*,
         const FilterPixelMemoryDesc*>,
    Call<&ChannelPortsSuite::NewPort, FilterChannelPort*, const FilterRect32*, int32_t>,
    Call<&ChannelPortsSuite::DisposePort, FilterChannelPort>,
};

}  // namespace

// active_ is declared last, so the suite becomes current only after its other members are built,
// and stops being current before they are destroyed.
ChannelPortsSuite::ChannelPortsSuite(HostLog& log, RunStats& stats, uint64_t temporaryLimit)
    : log_(log), stats_(stats), temporaryLimit_(temporaryLimit), active_(*this) {}

const FilterChannelPortsSuite* ChannelPortsSuite::Procs() { return &kProcs; }

// Prints the handle's number without following it, so an unknown handle can be logged too; a null
// one shows as port 0 on the usual platforms.
std::string ChannelPortsSuite::Name(FilterChannelPort port) {
    return "port " + std::to_string(reinterpret_cast<uintptr_t>(port));
}

std::string ChannelPortsSuite::Describe(const FilterRect32* rect) {
    if (!rect)
        return "(null)";
    return "(" + std::to_string(rect->top) + "," + std::to_string(rect->left) + "," + std::to_string(rect->bottom) +
           "," + std::to_string(rect->right) + ")";
}

// Hands result back unchanged, so a method can log and return in one statement. Anything but
// FILTER_OK is logged as a problem.
FilterResult ChannelPortsSuite::Logged(const std::string& call, FilterResult result) {
    const std::string line = "channelPorts." + call + " -> " + std::to_string(result);
    if (result == FILTER_OK)
        log_.Call(line);
    else
        log_.Problem(line);
    return result;
}

// Numbers start at 1 and are not used again after a port goes, so an old handle does not find a
// newer port, and 0 stays free to mean no port.
FilterChannelPort ChannelPortsSuite::Add(std::unique_ptr<ChannelPort> port) {
    const uintptr_t id = nextId_++;
    ports_.emplace(id, std::move(port));
    return reinterpret_cast<FilterChannelPort>(id);
}

FilterChannelPort ChannelPortsSuite::AddReadPort(const SourceImage& source, int32_t plane) {
    return Add(std::make_unique<ChannelPort>(source, plane));
}

FilterChannelPort ChannelPortsSuite::AddWritePort(OutputDocument& output, int32_t plane) {
    return Add(std::make_unique<ChannelPort>(output, plane));
}

// Removes document and temporary ports alike, but only the temporary ones are reported, as
// disposing of them was the plug-in's task. nextId_ keeps counting, so handles from this run stay
// unknown in the next.
void ChannelPortsSuite::EndRun() {
    for (auto entry = ports_.begin(); entry != ports_.end();) {
        if (entry->second->Temporary())
            log_.Problem("temporary channel " + Name(reinterpret_cast<FilterChannelPort>(entry->first)) +
                         " was not disposed of");
        // erase returns the following entry; stepping on from the erased one would be invalid.
        entry = ports_.erase(entry);
    }
}

ChannelPort* ChannelPortsSuite::Find(FilterChannelPort port) {
    const auto entry = ports_.find(reinterpret_cast<uintptr_t>(port));
    return entry == ports_.end() ? nullptr : entry->second.get();
}

// Adds up the live ports at each call, so disposing of a port frees its share of the limit with no
// counter to maintain. A 100 × 50 port at 16 bits counts 100 × 50 × 2 = 10000 bytes.
uint64_t ChannelPortsSuite::TemporaryBytes() const {
    uint64_t bytes = 0;
    for (const auto& [id, port] : ports_) {
        if (port->Temporary()) {
            const FilterRect32& b = port->Bounds();
            bytes += uint64_t(b.bottom - b.top) * uint64_t(b.right - b.left) * uint64_t(port->Depth() / 8);
        }
    }
    return bytes;
}

// A port has a single level, the base one; this agrees with ReadPixelsFromLevel, which accepts
// only level 0.
FilterResult ChannelPortsSuite::CountLevels(FilterChannelPort port, int32_t* count) {
    const std::string call = "countLevels(" + Name(port) + ")";
    if (!Find(port) || !count)
        return Logged(call, FILTER_ERR_PARAM);
    *count = 1;
    return Logged(call, FILTER_OK);
}

FilterResult ChannelPortsSuite::GetDepth(FilterChannelPort port, int32_t* depth) {
    const std::string call = "getDepth(" + Name(port) + ")";
    const ChannelPort* found = Find(port);
    if (!found || !depth)
        return Logged(call, FILTER_ERR_PARAM);
    *depth = found->Depth();
    return Logged(call + " " + std::to_string(*depth), FILTER_OK);
}

FilterResult ChannelPortsSuite::GetDataBounds(FilterChannelPort port, FilterRect32* bounds) {
    const std::string call = "getDataBounds(" + Name(port) + ")";
    const ChannelPort* found = Find(port);
    if (!found || !bounds)
        return Logged(call, FILTER_ERR_PARAM);
    *bounds = found->Bounds();
    return Logged(call + " " + Describe(bounds), FILTER_OK);
}

template <class Operation>
FilterResult ChannelPortsSuite::Transfer(const char* call, Direction direction, FilterChannelPort port,
                                         FilterRect32* rect, const FilterPixelMemoryDesc* memory, Operation transfer) {
    // Copied first because the transfer overwrites rect with the part it moved; the log line shows
    // both.
    const std::optional<FilterRect32> asked = rect ? std::optional(*rect) : std::nullopt;
    // This value stands when the port is unknown, rect is null or the memory description is
    // unusable.
    FilterResult result = FILTER_ERR_PARAM;
    ChannelPort* found = Find(port);
    const auto pixels = PixelMemory::From(memory);
    if (found && rect && pixels) {
        // The caller is the plug-in, so running out of memory must reach it as a result code and
        // not as a C++ exception.
        try {
            result = transfer(*found, *rect, *pixels);
        } catch (const std::bad_alloc&) {
            result = FILTER_ERR_MEMORY;
        }
    }
    if (result == FILTER_OK) {
        // Counted from the rectangle after the transfer, so only pixels really moved are included:
        // asking for 30 rows of 20 with 10 inside the bounds gives 10 × 20 × 2 = 400 bytes at 16
        // bits. For a scaled read these are destination pixels.
        const uint64_t bytes =
            uint64_t(rect->bottom - rect->top) * uint64_t(rect->right - rect->left) * pixels->SampleBytes();
        direction == Direction::ToPlugin ? stats_.AddBytesRead(bytes) : stats_.AddBytesWritten(bytes);
    }
    // The line is made only when someone reads it: transfers run once per row on some paths.
    if (result == FILTER_OK && !log_.Enabled())
        return result;
    // Failures reach this point even with the log off, since Logged must still report them. The
    // depth comes from the raw description, so it is shown for refused memory too.
    std::string line = std::string(call) + "(" + Name(port) + ", " + Describe(asked ? &*asked : nullptr);
    if (memory)
        line += ", depth " + std::to_string(memory->depth);
    line += ")";
    return Logged(result == FILTER_OK ? line + " " + Describe(rect) : line, result);
}

FilterResult ChannelPortsSuite::ReadPixelsFromLevel(FilterChannelPort port, int32_t level, FilterRect32* rect,
                                                    const FilterPixelMemoryDesc* destination) {
    return Transfer("readPixelsFromLevel", Direction::ToPlugin, port, rect, destination,
                    [level](ChannelPort& found, FilterRect32& area, const PixelMemory& memory) {
                        return level == 0 ? found.Read(area, memory) : FilterResult(FILTER_ERR_PARAM);
                    });
}

FilterResult ChannelPortsSuite::WritePixelsToBaseLevel(FilterChannelPort port, FilterRect32* rect,
                                                       const FilterPixelMemoryDesc* source) {
    return Transfer(
        "writePixelsToBaseLevel", Direction::FromPlugin, port, rect, source,
        [](ChannelPort& found, FilterRect32& area, const PixelMemory& memory) { return found.Write(area, memory); });
}

FilterResult ChannelPortsSuite::ReadScaledPixels(FilterChannelPort port, FilterRect32* readRect,
                                                 const FilterScalingInfo* scaling,
                                                 const FilterPixelMemoryDesc* destination) {
    return Transfer("readScaledPixels", Direction::ToPlugin, port, readRect, destination,
                    [scaling](ChannelPort& found, FilterRect32& area, const PixelMemory& memory) {
                        // scaling is not covered by Transfer's checks, so a null one is refused
                        // here.
                        return scaling ? found.ReadScaled(area, *scaling, memory) : FilterResult(FILTER_ERR_PARAM);
                    });
}

// Clears *port before any check, so every refusal leaves a null handle if there is a place to
// store one.
FilterResult ChannelPortsSuite::NewPort(FilterChannelPort* port, const FilterRect32* bounds, int32_t depth) {
    const std::string call = "newPort(" + Describe(bounds) + ", depth " + std::to_string(depth) + ")";
    if (port)
        *port = nullptr;
    if (!port || !bounds || !SampleDepth::Valid(depth) || !ChannelPort::Usable(*bounds))
        return Logged(call, FILTER_ERR_PARAM);
    const uint64_t bytes =
        uint64_t(bounds->bottom - bounds->top) * uint64_t(bounds->right - bounds->left) * uint64_t(depth / 8);
    const uint64_t held = TemporaryBytes();
    // Compares with the room left instead of adding held and bytes, which could overflow. With a
    // limit of 100 and 60 held, 50 more is refused because 50 > 40. The first test keeps the
    // subtraction from wrapping below 0.
    if (held > temporaryLimit_ || bytes > temporaryLimit_ - held)
        return Logged(call, FILTER_ERR_MEMORY);
    try {
        *port = Add(std::make_unique<ChannelPort>(*bounds, depth));
    } catch (const std::bad_alloc&) {
        return Logged(call, FILTER_ERR_MEMORY);
    }
    return Logged(call + " " + Name(*port), FILTER_OK);
}

FilterResult ChannelPortsSuite::DisposePort(FilterChannelPort port) {
    const std::string call = "disposePort(" + Name(port) + ")";
    const ChannelPort* found = Find(port);
    // Document ports belong to the host and stay until EndRun, so the plug-in may dispose only of
    // ports made by NewPort.
    if (!found || !found->Temporary())
        return Logged(call, FILTER_ERR_PARAM);
    ports_.erase(reinterpret_cast<uintptr_t>(port));
    return Logged(call, FILTER_OK);
}

}  // namespace FilterHost
