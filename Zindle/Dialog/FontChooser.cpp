#include "Zindle/Dialog/FontChooser.h"

#include "Zindle/Dialog/FontSettings.h"
#include "Zindle/Dialog/ModalPrompts.h"

#include <wx/fontdlg.h>

namespace Zindle {

bool FontChooser::Choose(wxWindow& parent, OV::Host::Param::Parameters& set) {
    wxFontData initial;
    initial.SetInitialFont(FontSettings::Font(set));
    initial.SetColour(FontSettings::TextColour(set));
    const auto chosen = ModalPrompts::Current().ChooseFont(&parent, initial);
    if (!chosen)
        return false;
    FontSettings::Store(set, chosen->GetChosenFont());
    FontSettings::StoreTextColour(set, chosen->GetColour());
    return true;
}

}  // namespace Zindle
