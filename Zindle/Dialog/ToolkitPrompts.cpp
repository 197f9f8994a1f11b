#include "Zindle/Dialog/ToolkitPrompts.h"

#include "Zindle/Dialog/NativeWindow.h"
#include "Zindle/Dialog/WorkArea.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace Zindle {

void ToolkitPrompts::Message(const wxString& text, const wxString& caption, long style) {
    wxMessageBox(text, caption, style, nullptr);
}

int ToolkitPrompts::Ask(const wxString& text, const wxString& caption, long style) {
    // ShowModal answers with an id such as wxID_OK, which PresetsPanel::KeyDown compares against;
    // wxMessageBox would return wxOK instead.
    wxMessageDialog dialog(nullptr, text, caption, style);
    return dialog.ShowModal();
}

std::optional<wxString> ToolkitPrompts::SaveFile(wxWindow* parent, const wxString& message, const wxString& folder,
                                                 const wxString& wildcard) {
    wxFileDialog dialog(parent, message, folder, wxEmptyString, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    // The chooser takes its size as it is shown, from the size it had last or its own default,
    // which can be taller than a small screen and hide its name field and its Save button; so
    // it is limited to the work area once it shows.
    const WorkArea area = WorkArea::Of(parent);
    dialog.CallAfter([&dialog, area] {
        NativeWindow chooser(dialog);
        chooser.Place(area.Centred(area.Limit(chooser.Rect().GetSize())));
    });
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxFontData> ToolkitPrompts::ChooseFont(wxWindow* parent, const wxFontData& initial) {
    wxFontDialog dialog(parent, initial);
    // Cancelling must not look like choosing the initial font again, so no data is returned.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetFontData();
}

}  // namespace Zindle
