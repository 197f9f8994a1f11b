#include "Zindle/Preview/ImagePreview.h"

#include "OVHostParam/ViewerBase.h"
#include "OVHostParam_wxUI/ParamEvents.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <chrono>

namespace Zindle {

using OV::Host::Param::Parameters;

// clang-format off
wxBEGIN_EVENT_TABLE(ImagePreview, OV::Host::Param::ViewerPanel)
    EVT_KEY_DOWN(ImagePreview::OnKeyDown)
    EVT_KEY_UP(ImagePreview::OnKeyUp)
    EVT_LEFT_DOWN(ImagePreview::OnLeftDown)
    EVT_LEFT_UP(ImagePreview::OnLeftUp)
    EVT_RIGHT_DOWN(ImagePreview::OnRightDown)
    EVT_MOTION(ImagePreview::OnMotion)
    EVT_MOUSE_CAPTURE_LOST(ImagePreview::OnCaptureLost)
wxEND_EVENT_TABLE();
// clang-format on

namespace {

// The "…" badge of cut text: its size and its three dots, in logical units.
constexpr int kBadgeWidth = 17;
constexpr int kBadgeHeight = 9;
constexpr int kBadgeRadius = 3;
constexpr int kDotSize = 3;
constexpr int kDotStep = 5;

int32_t Trunc(double value) { return static_cast<int32_t>(value); }

// The box in the pen the viewer panel's frame left set (grey, yellow showing the original,
// red after a failure), the handles green with a black outline.
void DrawBox(wxDC& dc, const BoxEditor::Box& box) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(Trunc(box.x), Trunc(box.y), Trunc(box.width), Trunc(box.height));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxGREEN_BRUSH);
    for (const auto corner : {BoxEditor::Grip::TopLeft, BoxEditor::Grip::TopRight, BoxEditor::Grip::BottomLeft,
                              BoxEditor::Grip::BottomRight}) {
        const BoxEditor::Square handle = BoxEditor::Handle(box, corner);
        dc.DrawRectangle(handle.x, handle.y, handle.size, handle.size);
    }
}

// A badge in the panel's problem colour with three white dots, centred on the middle of the
// box's bottom edge.
void DrawCutMark(wxDC& dc, const BoxEditor::Box& box) {
    const int left = Trunc(box.x + box.width / 2.0) - kBadgeWidth / 2;
    const int top = Trunc(box.y + box.height) - kBadgeHeight / 2;
    const wxColour problem = OV::Host::Param::ViewerPanel::ProblemColour();
    dc.SetPen(wxPen(problem, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(problem, wxBRUSHSTYLE_SOLID));
    dc.DrawRoundedRectangle(left, top, kBadgeWidth, kBadgeHeight, kBadgeRadius);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    const int dotsLeft = left + (kBadgeWidth - 2 * kDotStep - kDotSize) / 2;
    for (int dot = 0; dot < 3; ++dot)
        dc.DrawRectangle(dotsLeft + dot * kDotStep, top + (kBadgeHeight - kDotSize) / 2, kDotSize, kDotSize);
}

}  // namespace

ImagePreview::ImagePreview(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
    : ViewerPanel(parent, id, pos, size, style, name) {
    SetCursor(wxCursor(wxCURSOR_CROSS));
}

BoxEditor::View ImagePreview::CurrentView() const {
    int32_t offsetX = 0, offsetY = 0;
    viewer->GetOffset(offsetX, offsetY);
    return BoxEditor::ViewOf(offsetX, offsetY, double(viewer->GetDisplayWidth()), double(viewer->GetDisplayHeight()),
                             viewer->DocumentPixelSize(), viewer->GetContentScale());
}

bool ImagePreview::ImageShown() const {
    // The order matters: viewer and params are tested before anything is read through them, and
    // callers dereference both after a true result.
    return viewer && viewer->paramSet.params && viewer->GetDisplayWidth() > 0 && viewer->GetDisplayHeight() > 0;
}

void ImagePreview::Paint(wxDC& dc) {
    // A render of changed settings over pixels already fetched: what a drag's frames cost.
    const bool renders = viewer && viewer->paramSet.dirty && viewer->sourceValid;
    const auto start = std::chrono::steady_clock::now();
    ViewerPanel::Paint(dc);
    if (renders)
        lastRenderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ImageShown())
        return;
    const Parameters& set = *viewer->paramSet.params;
    const BoxEditor::Box box = BoxEditor::BubbleRect(set, CurrentView());
    if (set.entries[BubbleParameters::BoundingBox].value.AsBool())
        DrawBox(dc, box);
    if (textCut)
        DrawCutMark(dc, box);
}

void ImagePreview::SetTextCut(bool cut) {
    if (cut == textCut)
        return;
    textCut = cut;
    Refresh(false);
}

void ImagePreview::Announce(wxEventType type) {
    OV::Host::Param::SendParamEvent(this, type, GetId(), nullptr, kFirstEditedIndex);
    OV::Host::Param::SendParamEvent(this, type, GetId(), nullptr, kSecondEditedIndex);
}

void ImagePreview::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE) {
        if (gesture == Gesture::None)
            SetCursor(openHand);
        spacePanning = true;
    }
    event.Skip();
}

void ImagePreview::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE) {
        spacePanning = false;
        if (gesture == Gesture::None)
            SetCursor(wxCursor(wxCURSOR_CROSS));
    }
    event.Skip();
}

void ImagePreview::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    if (!ImageShown())
        return;
    int32_t offsetX = 0, offsetY = 0;
    viewer->GetOffset(offsetX, offsetY);
    pressX = event.GetX() - offsetX;
    pressY = event.GetY() - offsetY;
    Parameters& set = *viewer->paramSet.params;
    const BoxEditor::View view = CurrentView();
    editor.Press(set, view, event.GetX(), event.GetY());
    gesture = spacePanning ? Gesture::Pan : Gesture::Edit;
    if (gesture == Gesture::Pan) {
        SetCursor(closedHand);
    } else {
        Announce(OV::Host::Param::ParamEditBegin);
        if (!editor.HoldsBox()) {
            BoxEditor::AimTipAt(set, view, event.GetX(), event.GetY());
            Announce(OV::Host::Param::ParamEditing);
        }
    }
    if (!HasCapture())
        CaptureMouse();
}

// Not passed on: the viewer panel's own pan would start from a press it never saw.
void ImagePreview::OnMotion(wxMouseEvent& event) {
    SetFocus();
    if (gesture == Gesture::None || !event.LeftIsDown() || !event.Dragging() || !ImageShown())
        return;
    if (gesture == Gesture::Pan) {
        viewer->SetOffset(event.GetX() - pressX, event.GetY() - pressY);
        return;
    }
    Parameters& set = *viewer->paramSet.params;
    if (editor.HoldsBox()) {
        Announce(OV::Host::Param::ParamEditing);
        editor.DragTo(set, CurrentView(), event.GetX(), event.GetY());
    } else {
        editor.DragTo(set, CurrentView(), event.GetX(), event.GetY());
        Announce(OV::Host::Param::ParamEditing);
    }
    viewer->UpdateControls();
}

void ImagePreview::OnLeftUp(wxMouseEvent&) {
    if (!HasCapture())
        return;
    ReleaseMouse();
    EndGesture();
}

// The toolkit took the capture away (another window grabbed the pointer): the gesture ends here.
void ImagePreview::OnCaptureLost(wxMouseCaptureLostEvent&) { EndGesture(); }

void ImagePreview::EndGesture() {
    const Gesture ended = gesture;
    gesture = Gesture::None;
    SetCursor(spacePanning ? openHand : wxCursor(wxCURSOR_CROSS));
    if (ended != Gesture::Edit)
        return;
    if (ImageShown())
        editor.Finish(*viewer->paramSet.params);
    Announce(OV::Host::Param::ParamEditEnd);
}

void ImagePreview::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    event.Skip();  // the viewer panel shows its context menu
}

}  // namespace Zindle
