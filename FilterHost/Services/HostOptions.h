#pragma once

#include "FilterAPI/FilterTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace FilterHost {

// Host services that `--without` can take away, to run as a host that lacks them.
enum class HostFeature {
    ChannelPorts,
    ColorSpace,
    Registry,
    Descriptors,
    Properties,
    Display,
    ColorPicker,
    DummyChannels,
    AlternateLayouts,
    BigDocument,
    HandleProcs,
    ErrorString
};

// What the user chooses about the host, in one place: each service reads its switches from
// here. The faults a run injects are HostFaults, apart.
struct HostOptions {
    std::set<HostFeature> without;
    bool signalCancels = true;  // abortProc answers true after Ctrl-C; a batch finishes the file instead
    int16_t sampling = FILTER_SAMPLING_FRACTIONAL;
    int32_t tileWidth = 0;  // suggested output tile, 0 x 0: the plug-in picks
    int32_t tileHeight = 0;
    std::optional<std::filesystem::path> logFile;
    bool stats = false;
    std::optional<bool> progress;  // unset: on when stderr is a terminal
    std::optional<std::filesystem::path> maskFile;
    std::optional<double> resolution;
    uint64_t memoryLimit = uint64_t(1) << 30;  // bytes of buffers and handles the plug-in may hold

    // The run: the dialog asked for, the action played and the one recorded, the mode the
    // document is converted to, the colour picker's answer ("cancel" or "R,G,B", checked) and
    // whether a private display may be started.
    bool dialog = false;
    std::optional<std::filesystem::path> playFile;
    std::optional<std::filesystem::path> recordFile;
    std::optional<std::string> mode;
    std::optional<std::string> pickColor;
    bool noXvfb = false;

    bool Offers(HostFeature feature) const { return without.count(feature) == 0; }

    // The feature of a `--without` word, or none for an unknown word.
    static std::optional<HostFeature> FeatureNamed(const std::string& word);
};

}  // namespace FilterHost
