#pragma once

#include "OVHostParam_wxUI/Dialog/ParamDialog.h"

#include <wx/string.h>

#include <functional>
#include <utility>

class wxListBox;
class wxStaticText;
class wxToggleButton;

namespace Zindle {

class BubbleText;
struct BubbleSettings;

// The bubble dialog below its viewer: the whole window tree (BubbleDialogLayout), the preview's
// accelerators for the whole dialog, the controls bound to the bubble's settings, and the
// handlers of the effect's own controls: the font dialog, the bounding-box toggle and the
// presets panel. After every change of the settings it tells, under the preview and with the
// preview's mark, how many words the balloon has no room for, as the effect's own layout of the
// text counts them. The derived dialog owns the viewer (GetViewer).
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

    // The effect's layout of a bubble's text (the one its renderer keeps), which the dialog asks
    // how many words are hidden; without one the dialog tells nothing.
    using TextLayout = std::function<const BubbleText&(const BubbleSettings&)>;
    void SetTextLayout(TextLayout layout) { textLayout = std::move(layout); }

    // After a reset, a step in the history or the edits of an idle pass: the count of hidden
    // words is shown again.
    void AfterParamsChanged() override;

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
    TextLayout textLayout;
    wxStaticText* textFitLine = nullptr;

    void Accelerate();
    void BindControls();
    // The preview renders the settings again.
    void Rerender();
    // The status line and the preview's mark tell how many words the balloon has no room for.
    void ShowTextFit();

    void OnFontDialog(wxCommandEvent& event);
    void OnBoundingBox(wxCommandEvent& event);
    void OnLettering(wxCommandEvent&);
    void OnSavePreset(wxCommandEvent& event);
    void OnApplyPreset(wxCommandEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnPresetKey(wxKeyEvent& event);
    void OnEditing(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace Zindle
