#include "OVHostParam_wxUI/Dialog/ParamDialog.h"

#include "OVHostParam/ViewerBase.h"
#include "OVHostParam_wxUI/Dialog/FullScreenLayout.h"
#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/ViewerPanel.h"
#include "OVParam/ParamFlags.h"
#include "OVParam/Parameters.h"

#include <wx/choicebk.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>
#include <wx/validate.h>

namespace OV::Host::Param {

// clang-format off
wxBEGIN_EVENT_TABLE(ParamDialog, wxDialog)
    EVT_UPDATE_UI(wxID_ANY, ParamDialog::OnUpdateUI)
    EVT_COMMAND(wxID_ANY, ParamEditBegin, ParamDialog::OnEditBegin)
    EVT_COMMAND(wxID_ANY, ParamEditEnd, ParamDialog::OnEditEnd)
    EVT_COMMAND(wxID_ANY, ColorChanged, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_CHOICEBOOK_PAGE_CHANGED, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_NOTEBOOK_PAGE_CHANGED, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_LIST_ITEM_SELECTED, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_CHECKBOX, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_CHOICE, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_COMBOBOX, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_LISTBOX, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_RADIOBOX, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_RADIOBUTTON, ParamDialog::OnControlChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_TOGGLEBUTTON, ParamDialog::OnControlChanged)
    EVT_BUTTON(wxID_RESET, ParamDialog::OnResetAll)
    EVT_MENU(wxID_RESET, ParamDialog::OnResetAll)
    EVT_BUTTON(wxID_ZOOM_FIT, ParamDialog::OnResetView)
    EVT_MENU(wxID_ZOOM_FIT, ParamDialog::OnResetView)
    EVT_BUTTON(wxID_ZOOM_IN, ParamDialog::OnZoomIn)
    EVT_MENU(wxID_ZOOM_IN, ParamDialog::OnZoomIn)
    EVT_BUTTON(wxID_ZOOM_OUT, ParamDialog::OnZoomOut)
    EVT_MENU(wxID_ZOOM_OUT, ParamDialog::OnZoomOut)
    EVT_BUTTON(wxID_UNDO, ParamDialog::OnUndo)
    EVT_MENU(wxID_UNDO, ParamDialog::OnUndo)
    EVT_BUTTON(wxID_REDO, ParamDialog::OnRedo)
    EVT_MENU(wxID_REDO, ParamDialog::OnRedo)
    EVT_BUTTON(ParamDialog::SetMarkCommand, ParamDialog::OnSetMark)
    EVT_MENU(ParamDialog::SetMarkCommand, ParamDialog::OnSetMark)
    EVT_BUTTON(ParamDialog::RevertCommand, ParamDialog::OnRevert)
    EVT_MENU(ParamDialog::RevertCommand, ParamDialog::OnRevert)
    EVT_MENU(ParamDialog::ShowOriginalCommand, ParamDialog::OnShowOriginal)
    EVT_MENU(ParamDialog::FullScreenCommand, ParamDialog::OnFullScreen)
wxEND_EVENT_TABLE()
    // clang-format on

    ParamDialog::ParamDialog(Parameters* editedParams, wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), params(editedParams) {
    // The recursive flag lets validation and transfers reach controls nested in panels and book
    // pages. The update flag starts out set, so the first update pass calls AfterParamsChanged
    // before any edit.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_PROCESS_UI_UPDATES);
}

void ParamDialog::AfterParamsChanged() {}

// The identifier of an edit event serves as an index into the entries: with ten entries 0 to 9
// pass, while -1 and 10 do not.
bool ParamDialog::IsParamIndex(int id) const { return id >= 0 && size_t(id) < params->entries.size(); }

// Both the set and the entry must declare dependents; a null param has none.
bool ParamDialog::ChangesOthers(const Param* param) const {
    return params->HasDependentParams() && param && (param->flags & ParamFlags::HasDependents);
}

// The next idle pass sends this dialog an update event, which calls AfterParamsChanged.
void ParamDialog::AskForUpdates() { SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES); }

void ParamDialog::OnUpdateUI(wxUpdateUIEvent& event) {
    event.Skip();
    AfterParamsChanged();
    // Cleared after the call, so a request made while AfterParamsChanged runs is cleared with it.
    SetExtraStyle(GetExtraStyle() & ~wxWS_EX_PROCESS_UI_UPDATES);
}

// Edits from outside the parameter list (the preview panel's) are not recorded.
void ParamDialog::OnEditBegin(wxCommandEvent& event) {
    const int index = event.GetId();
    if (!IsParamIndex(index))
        return;
    // The end of this edit may change other entries too, so the whole set is recorded now, before
    // they move. Recording just this entry would let an undo bring back its value without those of
    // its dependents.
    if (ChangesOthers(&params->entries[size_t(index)])) {
        params->BeginChangeGroup();
        params->RecordAllChanges();
        params->EndChangeGroup();
    } else {
        params->RecordChange(uint64_t(index));
    }
}

void ParamDialog::OnEditEnd(wxCommandEvent& event) {
    const int index = event.GetId();
    // An edit from outside the list has no index, so its Param is taken from the event's client
    // data, which may be null.
    const Param* param =
        IsParamIndex(index) ? &params->entries[size_t(index)] : static_cast<const Param*>(event.GetClientData());
    // Dependents are updated for entries of the set only: the index goes to the set's code.
    if (IsParamIndex(index) && ChangesOthers(param)) {
        // The dependents are computed first, so that the transfer shows their new values and the
        // preview below uses them. UpdateWindowUI then sends the dialog its update event at once,
        // so AfterParamsChanged runs here and again on the pass requested at the end.
        params->UpdateDependentParams(uint64_t(index));
        TransferDataToWindow();
        UpdateWindowUI(wxUPDATE_UI_NONE);
    }
    // Only a known parameter flagged NoRender skips the preview; an edit without a Param counts as
    // one that changes the image.
    if (!param || !(param->flags & ParamFlags::NoRender)) {
        GetViewer().ParametersChanged();
        GetViewer().Invalidate();
    }
    AskForUpdates();
}

// Selection-type controls: their validator checks and takes the control's value, framing the
// change with the edit events.
void ParamDialog::OnControlChanged(wxCommandEvent& event) {
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxValidator* validator = window ? window->GetValidator() : nullptr;
    // A value that fails validation is not transferred, so the parameter keeps its old one. A
    // sender that is no window or has no validator changes nothing here.
    if (validator && validator->Validate(window->GetParent()))
        validator->TransferFromWindow();
    AskForUpdates();
}

// Recording has to come before the reset, or undo would have no old values to return to. The
// controls are filled from the set afterwards, and AfterParamsChanged is called directly instead
// of waiting for an update pass.
void ParamDialog::OnResetAll(wxCommandEvent&) {
    params->RecordAllChanges();
    params->ResetToDefaults();
    ViewerBase& viewer = GetViewer();
    viewer.ResetView();
    viewer.ParametersChanged();
    viewer.Invalidate();
    TransferDataToWindow();
    AfterParamsChanged();
}

// From here to OnShowOriginal the handlers neither fill the controls nor ask for an update pass;
// what an undo, redo or revert has to refresh is left to the viewer.
void ParamDialog::OnResetView(wxCommandEvent&) { GetViewer().ResetView(); }
void ParamDialog::OnZoomIn(wxCommandEvent&) { GetViewer().ZoomIn(); }
void ParamDialog::OnZoomOut(wxCommandEvent&) { GetViewer().ZoomOut(); }
void ParamDialog::OnUndo(wxCommandEvent&) { GetViewer().UndoParameters(); }
void ParamDialog::OnRedo(wxCommandEvent&) { GetViewer().RedoParameters(); }
void ParamDialog::OnSetMark(wxCommandEvent&) { GetViewer().paramSet.params->SetMark(); }
void ParamDialog::OnRevert(wxCommandEvent&) { GetViewer().RevertParameters(); }
void ParamDialog::OnShowOriginal(wxCommandEvent&) { GetViewer().ToggleShowOriginal(); }

// The preview panel keeps the layout saved while the dialog is full screen; a saved layout is
// also left when the window system did not make the dialog full screen, so it never sticks.
void ParamDialog::OnFullScreen(wxCommandEvent&) {
    auto* panel = dynamic_cast<ViewerPanel*>(GetViewer().panel);
    if (!panel)
        return;
    if (IsFullScreen() || panel->GetFullScreenState())
        LeaveFullScreen(*panel);
    else
        EnterFullScreen(*panel, *this, returnButton);
}

}  // namespace OV::Host::Param
