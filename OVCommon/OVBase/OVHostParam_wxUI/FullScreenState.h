#pragma once

class wxTopLevelWindow;

namespace OV::Host::Param {

// What a window saved of its own layout when the preview went full screen. The preview panel
// owns it for as long as full screen lasts; the window that made it restores from it.
class FullScreenState {
public:
    virtual ~FullScreenState() = default;

    // The window that went full screen.
    virtual const wxTopLevelWindow& SavedWindow() const = 0;
};

}  // namespace OV::Host::Param
