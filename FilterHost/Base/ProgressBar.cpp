#include "FilterHost/Base/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace FilterHost {

void ProgressBar::Show(int32_t done, int32_t total) {
    if (!enabled_ || total <= 0)
        return;
    const int percent = int(std::clamp<int64_t>(int64_t(done) * 100 / total, 0, 100));
    if (percent == lastPercent_ && !unit_)
        return;
    lastPercent_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(kWidth - filled), ' ').c_str(), percent);
    if (unit_)
        std::fprintf(stderr, " %d/%d %s", done, total, unit_);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (drawn_)
        std::fputc('\n', stderr);
    drawn_ = false;
    lastPercent_ = -1;
}

}  // namespace FilterHost
