#include "Zindle/Dialog/PresetsPanel.h"

#include "OVParam/PresetFile.h"
#include "Zindle/Dialog/ModalPrompts.h"
#include "Zindle/Dialog/PresetError.h"
#include "Zindle/Dialog/PresetFolder.h"
#include "ZindleVersion.h"

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/listbox.h>

#include <exception>
#include <string>
#include <vector>

namespace Zindle {

namespace fs = std::filesystem;
using OV::Host::Param::Parameters;

namespace {

constexpr long kMessageStyle = wxOK | wxCENTRE;

void Tell(const wxString& text) { ModalPrompts::Current().Message(text, _("Message"), kMessageStyle); }

// File and preset names meet the file system through the toolkit's file name conversion.
std::string BytesOf(const wxString& text) { return std::string(text.fn_str()); }

fs::path PathOf(const wxString& text) { return fs::path(BytesOf(text)); }

// The reverse of BytesOf: a name read from the folder has to give the same bytes again when its
// list entry is applied or deleted.
wxString TextOf(const std::string& bytes) { return wxString(bytes.c_str(), *wxConvFileName); }

// The lines of an applied preset whose values no setting can take (a number that is not finite):
// those settings keep their values.
void TellSkipped(const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    wxString text = _("These lines of the preset were skipped, their values are not numbers:");
    for (const std::string& line : lines)
        text += "\n" + wxString::FromUTF8(line.c_str());
    Tell(text);
}

// The file dialog asked about replacing the file as typed; a preset file of another name (the
// extension added) is asked about here.
bool ReplaceAllowed(const fs::path& path, const fs::path& typed) {
    std::error_code error;
    if (path == typed || !fs::exists(path, error))
        return true;
    const wxString question =
        wxString::Format(_("A preset \"%s\" exists already. Replace it?"), TextOf(path.stem().string()));
    return ModalPrompts::Current().Ask(question, wxEmptyString, wxOK | wxCANCEL | wxICON_QUESTION) == wxID_OK;
}

// The name of the selected preset, empty when none is selected.
wxString Selected(const wxListBox& list) {
    const int selection = list.GetSelection();
    return selection == wxNOT_FOUND ? wxString() : list.GetString(static_cast<unsigned int>(selection));
}

}  // namespace

PresetsPanel::PresetsPanel(wxWindow& owner, wxListBox& list, const wxString& folder, Parameters& set)
    : owner_(owner), list_(list), folder_(folder), set_(set) {}

fs::path PresetsPanel::Folder() const { return PathOf(folder_); }

// Appends without clearing, so a caller that lists again must empty the list first, as SaveTo
// does.
void PresetsPanel::List() {
    const PresetFolder folder(Folder());
    try {
        folder.Create();
        for (const std::string& name : folder.Names())
            list_.Append(TextOf(name));
    } catch (const PresetError&) {
        Tell(_("No directory here"));
    }
}

void PresetsPanel::Save() {
    try {
        PresetFolder(Folder()).Create();
    } catch (const PresetError&) {
        // The dialog still lets the user pick another folder.
    }
    const auto chosen =
        ModalPrompts::Current().SaveFile(&owner_, _("Save File As "), folder_, _("Text files (*.txt)|*.txt"));
    if (chosen)
        SaveTo(*chosen);
}

void PresetsPanel::SaveTo(const wxString& chosen) {
    try {
        const fs::path path = PresetFolder::SavePath(PathOf(chosen));
        if (!ReplaceAllowed(path, PathOf(chosen)))
            return;
        PresetFolder::Save(set_, path, kPluginName, kZindleVersion);
        list_.Clear();
        List();
    } catch (const PresetError& error) {
        Tell(TextOf(error.what()));
    } catch (const std::exception& error) {
        Tell(wxString::FromAscii(error.what()));
    } catch (...) {
        Tell(_("Preset saving error"));
    }
}

bool PresetsPanel::Apply() {
    const wxString name = Selected(list_);
    if (name.empty())
        return false;
    try {
        const fs::path path = PresetFolder(Folder()).PathOf(BytesOf(name));
        PresetFolder::CheckReadable(path);
        set_.RecordAllChanges();
        TellSkipped(OV::Host::Param::PresetFile::Read(set_, path));
        return true;
    } catch (const PresetError& error) {
        Tell(TextOf(error.what()));
        return false;
    } catch (const std::exception& error) {
        Tell(wxString::FromAscii(error.what()));
    } catch (...) {
        Tell(_("The preset cannot be read."));
    }
    return false;
}

void PresetsPanel::KeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_BACK || !event.ControlDown()) {
        event.Skip();
        return;
    }
    if (list_.GetSelection() == wxNOT_FOUND)
        return;
    if (ModalPrompts::Current().Ask(_("Delete Preset?"), wxEmptyString, wxOK | wxCANCEL | wxICON_QUESTION) == wxID_OK)
        DeleteSelected();
}

// A file that cannot be removed is not reported: its entry comes back at the next listing.
void PresetsPanel::DeleteSelected() {
    const int selection = list_.GetSelection();
    PresetFolder(Folder()).Remove(BytesOf(Selected(list_)));
    list_.Delete(static_cast<unsigned int>(selection));
}

}  // namespace Zindle
