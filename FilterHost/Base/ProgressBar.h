#pragma once

#include <cstdint>

namespace FilterHost {

// A one-line progress bar on standard error, redrawn in place; with a unit, the count follows
// the bar ("12/100 files").
class ProgressBar {
public:
    explicit ProgressBar(bool enabled, const char* unit = nullptr) : enabled_(enabled), unit_(unit) {}

    void Show(int32_t done, int32_t total);
    // Ends the line when a bar was drawn.
    void Finish();

private:
    bool enabled_;
    const char* unit_;
    bool drawn_ = false;
    int lastPercent_ = -1;
};

}  // namespace FilterHost
