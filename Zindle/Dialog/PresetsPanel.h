#pragma once

#include "OVParam/Parameters.h"

#include <wx/string.h>

#include <filesystem>

class wxKeyEvent;
class wxListBox;
class wxWindow;

namespace Zindle {

// The presets panel's actions on its list: listing the presets folder, saving the settings as a
// preset through the save dialog, applying the selected preset as one undo step, and deleting
// it after a question. Boxes are asked through ModalPrompts. Nothing here throws: every
// failure ends in a message.
class PresetsPanel {
public:
    static constexpr const char* kPluginName = "Zindle";

    // folder is the dialog's presets folder (with a trailing separator), read at each action.
    PresetsPanel(wxWindow& owner, wxListBox& list, const wxString& folder, OV::Host::Param::Parameters& set);

    // Makes the folder when it is missing and appends its presets to the list.
    void List();
    // The save dialog, then the preset written and the list filled again.
    void Save();
    // True when the selected preset was read into the settings (one undo step); false, and
    // nothing changes, when none is selected.
    bool Apply();
    // Ctrl+Backspace (Command+Delete on a Macintosh keyboard) asks, then deletes the selected
    // preset; with none selected it does nothing. Every other key is skipped on to the list.
    void KeyDown(wxKeyEvent& event);

private:
    std::filesystem::path Folder() const;
    void SaveTo(const wxString& chosen);
    // The selected preset's file and entry; a preset is selected.
    void DeleteSelected();

    wxWindow& owner_;
    wxListBox& list_;
    const wxString& folder_;
    OV::Host::Param::Parameters& set_;
};

}  // namespace Zindle
