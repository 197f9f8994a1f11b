#pragma once

#include "FilterHost/Plugins/BundleInfo.h"

#include <cstdint>
#include <string>

namespace FilterHost {

// One call of a plug-in's procedure: the drawable filtered as `filterhost` filters a file, with
// the same state folder, so GIMP and filterhost share the plug-in's last settings.
//   interactive       the plug-in's dialog, as `apply --dialog` (OK applies, Cancel leaves the
//                     layer as it was);
//   non-interactive   the settings string played, an action as `--play` reads it; an empty one
//                     runs with the last settings, as `apply` does;
//   with last values  the plug-in's repeat path, as `repeat`.
class GimpFilterRun {
public:
    enum class Mode { Interactive, NonInteractive, LastValues };
    enum class Outcome { Applied, Cancelled };

    GimpFilterRun(const BundleInfo& info, Mode mode, std::string settings);

    // Filters the drawable and merges the result as one undo step; the layer is left as it
    // was when the plug-in fails or is cancelled. Throws std::runtime_error with the reason.
    Outcome Run(int32_t image, int32_t drawable);

private:
    const BundleInfo& info_;
    Mode mode_;
    std::string settings_;
};

}  // namespace FilterHost
