#pragma once

namespace OV::Host::System {

// One reference to the toolkit for as long as a window may be shown: the first starts it (with
// its display), the last stops it. Dropped again even when taking it failed, as the toolkit
// counts both. Code that shows no window takes none, so filtering never needs a display.
class ToolkitReference {
public:
    ToolkitReference();
    ~ToolkitReference();
    ToolkitReference(const ToolkitReference&) = delete;
    ToolkitReference& operator=(const ToolkitReference&) = delete;

    // Whether the toolkit runs with a display, so that windows can be shown.
    bool Started() const { return started_; }

private:
    bool started_;
};

}  // namespace OV::Host::System
