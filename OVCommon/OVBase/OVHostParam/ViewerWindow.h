#pragma once

#include <string>

namespace OV::Host::Param {

// What the viewer asks of the window that shows it. The viewer panel implements it; the
// viewer holds it as a plain non-owning pointer, so the viewer model needs no toolkit.
class ViewerWindow {
public:
    virtual ~ViewerWindow() = default;

    // Repaints the whole window, erasing the background (the toolkit's Refresh(true, nullptr)).
    virtual void RefreshView() = 0;
    // The window's content scale factor: backing pixels per logical unit.
    virtual double ContentScaleFactor() const = 0;
    // Walks up to the first top-level window (or the last ancestor), calls its
    // TransferDataToWindow() and adds wxWS_EX_PROCESS_UI_UPDATES to its extra style.
    virtual void TransferDataToTopLevel() = 0;
    // A modal message box parented to the window: message as text, caption "Viewer Error",
    // an OK button only.
    virtual void ShowViewerError(const std::string& message) = 0;
};

}  // namespace OV::Host::Param
