#include "OVHostParam_wxUI/ViewerPanel.h"

#include "OVHostPS/RectMath.h"
#include "OVHostParam/ViewerBase.h"
#include "OVParam/Parameters.h"

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace OV::Host::Param {

namespace {

constexpr int kMinimumSide = 16;
constexpr int kImageInset = 2;
constexpr int kLabelMargin = 8;

// A status without a name here, such as 2, gets the same grey frame as kRendered.
enum PreviewStatus : int { kRendered = 0, kUnprocessed = 1, kFailed = 3 };

// Appends one command with an empty help text.
void AppendCommand(wxMenu& menu, int id, const wxString& label, wxItemKind kind) {
    menu.Append(id, label, wxEmptyString, kind);
}

void FillBlack(wxDC& dc, int width, int height) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
}

const wxColour kOriginalYellow(255, 255, 0, wxALPHA_OPAQUE);

// The label of the unprocessed document, near the top right corner of a panel width wide.
void DrawOriginalLabel(wxDC& dc, int width) {
    dc.SetTextBackground(wxColour(0, 0, 0, wxALPHA_TRANSPARENT));
    dc.SetTextForeground(kOriginalYellow);
    const wxString label = _("Original");
    // Right-aligned: in a panel 400 wide, a label 50 wide starts at 400 - 50 - 8 = 342.
    dc.DrawText(label, width - dc.GetTextExtent(label).GetWidth() - kLabelMargin, kLabelMargin);
}

// The pen of the frame around the drawn image: it tells the preview's status.
wxPen FramePen(int status) {
    if (status == kUnprocessed)
        return wxPen(kOriginalYellow, 1, wxPENSTYLE_SOLID);
    return status == kFailed ? wxPen(ViewerPanel::ProblemColour(), 1, wxPENSTYLE_SOLID) : *wxGREY_PEN;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ViewerPanel, wxWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(ViewerPanel, wxWindow)
    EVT_PAINT(ViewerPanel::OnPaint)
    EVT_IDLE(ViewerPanel::OnIdle)
    EVT_ERASE_BACKGROUND(ViewerPanel::OnEraseBackground)
    EVT_KEY_DOWN(ViewerPanel::OnKeyDown)
    EVT_LEFT_DOWN(ViewerPanel::OnLeftDown)
    EVT_LEFT_UP(ViewerPanel::OnLeftUp)
    EVT_RIGHT_DOWN(ViewerPanel::OnRightDown)
    EVT_MOTION(ViewerPanel::OnMotion)
    EVT_MOUSEWHEEL(ViewerPanel::OnMouseWheel)
    EVT_MOUSE_CAPTURE_LOST(ViewerPanel::OnCaptureLost)
wxEND_EVENT_TABLE();
// clang-format on

ViewerPanel::ViewerPanel() { SetCursor(openHand); }

ViewerPanel::ViewerPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxWindow(parent, id, pos, size, style, name) {
    SetCursor(openHand);
}

ViewerPanel::~ViewerPanel() = default;

void ViewerPanel::AddMenuItems(wxMenu& menu) {
    AppendCommand(menu, wxID_ZOOM_IN, _("Zoom In\tCtrl++"), wxITEM_NORMAL);
    AppendCommand(menu, wxID_ZOOM_OUT, _("Zoom Out\tCtrl+-"), wxITEM_NORMAL);
    AppendCommand(menu, wxID_ZOOM_FIT, _("Reset Viewer\tCtrl+R"), wxITEM_NORMAL);
    AppendCommand(menu, kShowOriginalCommand, _("Show Original\tCtrl+G"), wxITEM_CHECK);
    AppendCommand(menu, wxID_UNDO, _("Undo\tCtrl+Z"), wxITEM_CHECK);
    AppendCommand(menu, wxID_REDO, _("Redo\tShift-Ctrl-Z"), wxITEM_CHECK);
    const Parameters* params = viewer ? viewer->paramSet.params : nullptr;
    // Check and Enable find an item by its identifier, so they must follow the Append calls. With
    // no viewer, params is null and both Undo and Redo are greyed.
    menu.Check(kShowOriginalCommand, viewer && viewer->showOriginal);
    menu.Enable(wxID_REDO, params && !params->redoGroups.empty());
    menu.Enable(wxID_UNDO, params && !params->undoGroups.empty());
    AppendCommand(menu, kFullScreenCommand,
                  FullScreenShown() ? _("Exit Fullscreen\tCtrl+F") : _("View Fullscreen\tCtrl+F"), wxITEM_NORMAL);
}

int ViewerPanel::GetAccelerators(wxAcceleratorEntry* entries) {
    constexpr int ctrl = wxACCEL_CTRL;
    constexpr int ctrlShift = wxACCEL_CTRL | wxACCEL_SHIFT;
    const wxAcceleratorEntry table[kAcceleratorCount] = {
        {ctrl, 'i', wxID_ZOOM_IN},
        {ctrl, 'o', wxID_ZOOM_OUT},
        {ctrl, '=', wxID_ZOOM_IN},
        {ctrl, '+', wxID_ZOOM_IN},
        {ctrl, '-', wxID_ZOOM_OUT},
        {ctrl, WXK_ADD, wxID_ZOOM_IN},
        {ctrl, WXK_SUBTRACT, wxID_ZOOM_OUT},
        {ctrl, WXK_NUMPAD_ADD, wxID_ZOOM_IN},
        {ctrl, WXK_NUMPAD_SUBTRACT, wxID_ZOOM_OUT},
        {ctrl, 'r', wxID_ZOOM_FIT},
        {ctrl, '0', wxID_ZOOM_FIT},
        {ctrl, 'g', kShowOriginalCommand},
        {ctrlShift, 'z', wxID_REDO},
        {ctrl, 'z', wxID_UNDO},
        {ctrl, 'f', kFullScreenCommand},
    };
    for (int i = 0; i < kAcceleratorCount; ++i)
        entries[i] = table[i];
    return kAcceleratorCount;
}

void ViewerPanel::Paint(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int width = size.GetWidth();
    const int height = size.GetHeight();
    // Too small to show anything (or nothing to show yet).
    if (width < kMinimumSide || height < kMinimumSide || viewer == nullptr) {
        FillBlack(dc, width, height);
        return;
    }
    // Tested before renderFailed, so this message wins when both apply; capsShown then tells
    // OnIdle to watch for the key's release.
    if (CapsLockDown()) {
        capsShown = true;
        PaintMessage(dc, _("Refresh Disabled (release Caps Lock to refresh)"));
        return;
    }
    // Cleared before the failure message too: idle time repaints while it is set.
    capsShown = false;
    if (viewer->renderFailed) {
        PaintMessage(dc, _("Render Failed"));
        return;
    }
    FillBlack(dc, width, height);
    int32_t x = kImageInset;
    int32_t y = kImageInset;
    int32_t drawnWidth = width - 2 * kImageInset;
    int32_t drawnHeight = height - 2 * kImageInset;
    int32_t status = kRendered;
    // The frame below uses these variables as they stand after the call. If a 200 by 100 panel
    // keeps its initial 2, 2, 196, 96, the frame is drawn at 0, 0 with size 200 by 100.
    viewer->DrawPreview(x, y, drawnWidth, drawnHeight, dc, status);
    if (status == kUnprocessed)
        DrawOriginalLabel(dc, width);
    dc.SetPen(FramePen(status));
    // A filled brush would paint over the preview just drawn.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(x - kImageInset, y - kImageInset, drawnWidth + 2 * kImageInset, drawnHeight + 2 * kImageInset);
}

wxColour ViewerPanel::ProblemColour() { return *wxRED; }

void ViewerPanel::OnPaint(wxPaintEvent&) {
    if (!viewer || painting || viewer->inDisplay)
        return;
    painting = true;
    try {
        wxPaintDC dc(this);
        Paint(dc);
    } catch (...) {
        // Without this reset, one exception while drawing would make every later paint event
        // return at once.
        painting = false;
        throw;
    }
    painting = false;
}

void ViewerPanel::OnIdle(wxIdleEvent& event) {
    if (viewer)
        viewer->ServiceHost();
    // Turning Caps Lock off causes no paint event, so the key is polled here while the message is
    // up. Paint clears the flag, not this handler.
    if (capsShown && !CapsLockDown())
        Refresh(true, nullptr);
    if (viewer)
        viewer->IdleHook();
    event.Skip();
}

// Left empty to avoid flicker: Paint fills the whole client area with black itself before it draws
// anything.
void ViewerPanel::OnEraseBackground(wxEraseEvent&) {}

void ViewerPanel::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        const auto* window = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(this));
        if (window && window->IsFullScreen()) {
            LeaveFullScreen();
            return;
        }
    }
    // Outside full screen, Escape is passed on like any other key, so the toolkit's usual handling
    // still applies.
    event.Skip();
}

void ViewerPanel::OnLeftDown(wxMouseEvent& event) {
    if (!viewer)
        return;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    viewer->GetOffset(offsetX, offsetY);
    // The anchor is the pointer position minus the current offset, so the image does not jump when
    // grabbed. A press at 120 with offset 20 gives 100; moving to 150 then sets the offset to 50.
    dragAnchorX = event.GetX() - offsetX;
    dragAnchorY = event.GetY() - offsetY;
    SetCursor(closedHand);
    // Capture keeps motion and release events coming when the pointer leaves the panel during a
    // drag.
    if (!HasCapture())
        CaptureMouse();
}

void ViewerPanel::OnMotion(wxMouseEvent& event) {
    if (viewer && event.Dragging() && event.LeftIsDown())
        viewer->SetOffset(event.GetX() - dragAnchorX, event.GetY() - dragAnchorY);
}

// A turn of the wheel away from the user zooms one step in, towards the user one step out, about
// the point under the pointer (the image starts kImageInset from the panel's corner).
void ViewerPanel::OnMouseWheel(wxMouseEvent& event) {
    const int rotation = event.GetWheelRotation();
    if (!viewer || rotation == 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const double scale = viewer->GetContentScale();
    viewer->ZoomAbout(rotation > 0, PS::RectMath::Saturate((event.GetX() - kImageInset) * scale),
                      PS::RectMath::Saturate((event.GetY() - kImageInset) * scale));
}

void ViewerPanel::OnLeftUp(wxMouseEvent&) {
    // A release without capture, for instance after OnCaptureLost, is ignored, since ReleaseMouse
    // must not be called then.
    if (HasCapture()) {
        ReleaseMouse();
        EndDrag();
    }
}

void ViewerPanel::OnRightDown(wxMouseEvent&) {
    wxMenu menu;
    AddMenuItems(menu);
    // Returns only once the menu is dismissed, so the menu can live on the stack.
    PopupMenu(&menu);
}

// The toolkit took the capture away (another window grabbed the pointer): the pan ends here.
void ViewerPanel::OnCaptureLost(wxMouseCaptureLostEvent&) { EndDrag(); }

void ViewerPanel::RefreshView() { Refresh(true, nullptr); }

double ViewerPanel::ContentScaleFactor() const { return GetContentScaleFactor(); }

void ViewerPanel::TransferDataToTopLevel() {
    wxWindow* window = this;
    while (!window->IsTopLevel() && window->GetParent() != nullptr)
        window = window->GetParent();
    window->TransferDataToWindow();
    // The flag is added to the existing extra style, so other flags survive and repeated calls
    // change nothing more. It keeps UI update events coming to this window when the toolkit sends
    // them only to windows that ask.
    window->SetExtraStyle(window->GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
}

void ViewerPanel::ShowViewerError(const std::string& message) {
    // FromUTF8 yields an empty string for invalid UTF-8, so the message must be properly encoded.
    wxMessageBox(wxString::FromUTF8(message), _("Viewer Error"), wxOK, this);
}

// For Caps Lock this reports the toggled state, not whether the key is held down.
bool ViewerPanel::CapsLockDown() { return wxGetKeyState(WXK_CAPITAL); }

void ViewerPanel::PaintMessage(wxDC& dc, const wxString& text) {
    const wxSize size = GetClientSize();
    FillBlack(dc, size.GetWidth(), size.GetHeight());
    dc.SetTextBackground(*wxBLACK);
    dc.SetTextForeground(ProblemColour());
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.GetWidth() - extent.GetWidth()) / 2, (size.GetHeight() - extent.GetHeight()) / 2);
}

void ViewerPanel::EndDrag() { SetCursor(openHand); }

// With no saved layout the answer is false, and the menu then offers to enter full screen.
bool ViewerPanel::FullScreenShown() const { return fullScreenState && fullScreenState->SavedWindow().IsFullScreen(); }

// The dialog leaves full screen on its full-screen command when it is full screen; the command
// goes up from here as if chosen from the context menu.
void ViewerPanel::LeaveFullScreen() {
    wxCommandEvent command(wxEVT_MENU, kFullScreenCommand);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

}  // namespace OV::Host::Param
