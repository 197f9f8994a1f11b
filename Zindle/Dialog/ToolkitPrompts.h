#pragma once

#include "Zindle/Dialog/ModalPrompts.h"

namespace Zindle {

// The toolkit's own modal boxes.
class ToolkitPrompts : public ModalPrompts {
public:
    void Message(const wxString& text, const wxString& caption, long style) override;
    int Ask(const wxString& text, const wxString& caption, long style) override;
    std::optional<wxString> SaveFile(wxWindow* parent, const wxString& message, const wxString& folder,
                                     const wxString& wildcard) override;
    std::optional<wxFontData> ChooseFont(wxWindow* parent, const wxFontData& initial) override;
};

}  // namespace Zindle
