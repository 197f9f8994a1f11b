#pragma once

#include "OVHostParam/ViewerWindow.h"
#include "OVHostParam_wxUI/FullScreenState.h"
#include "OVHostParam_wxUI/HandCursors.h"

#include <wx/accel.h>
#include <wx/colour.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <string>

class wxDC;
class wxMenu;

namespace OV::Host::Param {

class ViewerBase;

// The window that shows the viewer's preview: it paints the background, the status frame and
// the messages around what the viewer draws, pans by dragging, zooms with the wheel about the
// point under the pointer, offers the viewer's commands in a context menu and as accelerators,
// and lets the viewer service the host at idle time. The commands go up to the dialog as menu
// events; the dialog routes them to the viewer. Registered with the toolkit's class information
// as "ViewerPanel".
class ViewerPanel : public wxWindow, public ViewerWindow {
public:
    // Command identifiers the panel offers besides the toolkit's standard ones.
    static constexpr int kShowOriginalCommand = 6001;
    static constexpr int kFullScreenCommand = 6005;
    static constexpr int kAcceleratorCount = 15;

    ViewerPanel();
    ViewerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "ViewerPanel");
    ~ViewerPanel() override;

    // Appends the viewer commands to a context menu, checked and enabled as the viewer stands.
    virtual void AddMenuItems(wxMenu& menu);
    // Writes the panel's accelerator entries into entries (room for at least
    // kAcceleratorCount) and returns how many it wrote.
    virtual int GetAccelerators(wxAcceleratorEntry* entries);
    // Paints the whole panel: the preview through the viewer, with its frame and messages.
    virtual void Paint(wxDC& dc);
    // The colour that tells of a problem: the frame and the message of a failed render.
    static wxColour ProblemColour();

    // The viewer to show (not owned); null until the dialog sets it.
    void SetViewer(ViewerBase* shown) { viewer = shown; }
    ViewerBase* GetViewer() const { return viewer; }

    // The layout the dialog saved when it went full screen; the panel owns it until it is taken.
    void SetFullScreenState(std::unique_ptr<FullScreenState> state) { fullScreenState = std::move(state); }
    FullScreenState* GetFullScreenState() const { return fullScreenState.get(); }
    std::unique_ptr<FullScreenState> TakeFullScreenState() { return std::move(fullScreenState); }

    // ---- What the viewer asks of its window ----
    void RefreshView() override;
    double ContentScaleFactor() const override;
    void TransferDataToTopLevel() override;
    void ShowViewerError(const std::string& message) override;

protected:
    ViewerBase* viewer = nullptr;
    int32_t dragAnchorX = 0;
    int32_t dragAnchorY = 0;
    std::unique_ptr<FullScreenState> fullScreenState;
    bool painting = false;
    bool capsShown = false;
    // The hands of panning, drawn here (the toolkit's stock hands look alike).
    wxCursor openHand = OpenHandCursor();
    wxCursor closedHand = ClosedHandCursor();

    void OnPaint(wxPaintEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    static bool CapsLockDown();
    void PaintMessage(wxDC& dc, const wxString& text);
    void EndDrag();
    bool FullScreenShown() const;
    void LeaveFullScreen();

    wxDECLARE_DYNAMIC_CLASS(ViewerPanel);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
