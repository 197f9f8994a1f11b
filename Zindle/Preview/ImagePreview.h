#pragma once

#include "OVHostParam_wxUI/ViewerPanel.h"
#include "Zindle/Geometry/BoxEditor.h"

#include <cstdint>

namespace Zindle {

// The bubble dialog's preview: the viewer panel with the bubble's bounding box and its four
// corner handles drawn over the preview, and a mark at the middle of the body's bottom edge
// while the balloon has no room for all of its text (whether the box is shown or not).
// Dragging a handle resizes the bubble, dragging inside the box moves it, and pressing or
// dragging outside places the pointer's tip; with the space bar held the left button pans, under
// the viewer panel's drawn hands. A drag this panel did not begin moves nothing.
// Edits go straight into the previewed settings, announced to the dialog with the framework's
// edit events (ParamEditBegin, ParamEditing, ParamEditEnd).
class ImagePreview : public OV::Host::Param::ViewerPanel {
public:
    // The edit events carry these payloads: the indices of "X Position" and "Y Position".
    static constexpr long kFirstEditedIndex = 10;
    static constexpr long kSecondEditedIndex = 11;

    ImagePreview(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "panel");

    void Paint(wxDC& dc) override;

    // Whether the balloon leaves words of its text undrawn: the mark is shown while it does.
    void SetTextCut(bool cut);
    // Where the shown image lies, in the panel's logical units, with the size of a document
    // pixel on it (the viewer's zoom of its source).
    BoxEditor::View CurrentView() const;
    // How long the last paint that rendered changed settings over the fetched document took
    // (0 before the first).
    double LastRenderSeconds() const { return lastRenderSeconds; }

private:
    // What the left button's press began, kept until its release or the loss of the capture.
    enum class Gesture { None, Pan, Edit };

    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // Sends an edit event of type twice, with the two payloads, up to the dialog.
    void Announce(wxEventType type);
    bool ImageShown() const;
    // The gesture ends: an edit becomes one undo step and is announced as ended.
    void EndGesture();

    int32_t pressX = 0;  // the press point minus the viewer's offset, for panning
    int32_t pressY = 0;
    BoxEditor editor;
    Gesture gesture = Gesture::None;
    bool spacePanning = false;
    double lastRenderSeconds = 0.0;
    bool textCut = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace Zindle
