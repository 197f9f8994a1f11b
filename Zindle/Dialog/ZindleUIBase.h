#pragma once

#include "OVHostParam_wxUI/Dialog/ParamDialog.h"

#include <wx/string.h>

class wxListBox;
class wxToggleButton;

// The bubble dialog below its viewer: the whole window tree (BubbleDialogLayout), the preview's
// accelerators for the whole dialog, the controls bound to the bubble's settings, and the
// handlers of the effect's own controls: the font dialog, the bounding-box toggle and the
// presets panel. The derived dialog owns the viewer (GetViewer).
class ZindleUIBase : public OV::Host::Param::ParamDialog {
public:
    // The preview follows a drag at every motion while a render takes at most this long.
    static constexpr double kFrameBudgetSeconds = 0.016;

    ZindleUIBase(OV::Host::Param::Parameters* set, wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);

    // How long a render may take for the preview to follow a drag at every motion (tests set a
    // budget that a loaded machine cannot miss).
    void SetFrameBudget(double seconds) { frameBudgetSeconds = seconds; }

    // The presets folder (with a trailing "/"): lists it and lays the dialog out again.
    void SetPresetFolder(const wxString& folder);
    // Appends the folder's presets to the list (made first when it is missing).
    void ListPresets();

protected:
    wxString presetFolder;
    wxToggleButton* boundingBoxToggle = nullptr;
    wxListBox* presetList = nullptr;

private:
    double frameBudgetSeconds = kFrameBudgetSeconds;

    void Accelerate();
    void BindControls();
    // The preview renders the settings again.
    void Rerender();

    void OnFontDialog(wxCommandEvent& event);
    void OnBoundingBox(wxCommandEvent& event);
    void OnSavePreset(wxCommandEvent& event);
    void OnApplyPreset(wxCommandEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnPresetKey(wxKeyEvent& event);
    void OnEditing(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
