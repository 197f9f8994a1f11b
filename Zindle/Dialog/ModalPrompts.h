#pragma once

#include <wx/fontdlg.h>
#include <wx/string.h>

#include <optional>

class wxWindow;

namespace Zindle {

// The modal boxes of the bubble dialog: message boxes, the question before a deletion, the
// save file dialog and the font dialog. The dialog asks them through the installed prompts, the
// toolkit's real boxes unless a test installs prompts that answer at once.
class ModalPrompts {
public:
    virtual ~ModalPrompts() = default;

    // A message box (wxMessageBox) without a parent.
    virtual void Message(const wxString& text, const wxString& caption, long style) = 0;
    // A message dialog without a parent: the identifier of the button that ended it.
    virtual int Ask(const wxString& text, const wxString& caption, long style) = 0;
    // The path chosen in a save dialog, none when it was cancelled.
    virtual std::optional<wxString> SaveFile(wxWindow* parent, const wxString& message, const wxString& folder,
                                             const wxString& wildcard) = 0;
    // The font dialog's data after OK, none when it was cancelled.
    virtual std::optional<wxFontData> ChooseFont(wxWindow* parent, const wxFontData& initial) = 0;

    // The installed prompts; the toolkit's boxes when none is installed.
    static ModalPrompts& Current();
    // Installs prompts (not owned) until the next call; null brings back the toolkit's boxes.
    static void Install(ModalPrompts* prompts);
};

}  // namespace Zindle
