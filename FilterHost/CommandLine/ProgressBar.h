#pragma once

#include <cstdint>

namespace FilterHost {

// A one-line progress bar on standard error, redrawn in place.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}

    void Show(int32_t done, int32_t total);
    // Ends the line when a bar was drawn.
    void Finish();

private:
    bool enabled_;
    bool drawn_ = false;
    int lastPercent_ = -1;
};

}  // namespace FilterHost
