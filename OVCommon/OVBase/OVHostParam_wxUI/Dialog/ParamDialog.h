#pragma once

#include <wx/dialog.h>

class wxButton;

namespace OV::Host::Param {

class Param;
class Parameters;
class ViewerBase;

// The base of an effect's dialog. It edits one parameter set in place while it is open: every
// committed control change becomes an undo record and a fresh preview, the preview commands
// (zoom, view reset, show original, undo, redo, mark and revert, full screen) go to the viewer
// the derived dialog owns, and Reset puts every parameter back to its default as one undo step.
class ParamDialog : public wxDialog {
public:
    // Command identifiers of the preview besides the toolkit's standard ones.
    static constexpr int ShowOriginalCommand = 6001;
    static constexpr int SetMarkCommand = 6002;
    static constexpr int RevertCommand = 6003;
    static constexpr int FullScreenCommand = 6005;

    // params belongs to the caller and outlives the dialog.
    ParamDialog(Parameters* params, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);

    // Called after a reset of all parameters and once per idle pass that follows edits.
    virtual void AfterParamsChanged();
    // The viewer that previews params; the derived dialog owns it.
    virtual ViewerBase& GetViewer() = 0;

    // The button that Return in a field presses, the toolkit's default button (made so with
    // its SetDefault); full screen hides it, and it is made the default again afterwards.
    void SetReturnButton(wxButton* button) { returnButton = button; }

protected:
    Parameters* params;

private:
    wxButton* returnButton = nullptr;

    bool IsParamIndex(int id) const;
    bool ChangesOthers(const Param* param) const;
    void AskForUpdates();

    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnEditBegin(wxCommandEvent& event);
    void OnEditEnd(wxCommandEvent& event);
    void OnControlChanged(wxCommandEvent& event);
    void OnResetAll(wxCommandEvent& event);
    void OnResetView(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnSetMark(wxCommandEvent& event);
    void OnRevert(wxCommandEvent& event);
    void OnShowOriginal(wxCommandEvent& event);
    void OnFullScreen(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
