#include "OVHostSystem_wxUI/AlertDialog.h"

#include "OVHostSystem_wxUI/ToolkitReference.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace OV::Host::System {

namespace {

long IconFor(AlertPanel panel) {
    switch (panel) {
    case AlertPanel::Warning:
        return wxICON_WARNING;
    case AlertPanel::Critical:
        return wxICON_ERROR;
    case AlertPanel::Informational:
        break;
    }
    return wxICON_INFORMATION;
}

// UTF-8 text as the toolkit's string; bytes that are not UTF-8 are taken one by one.
wxString TextOf(const std::string& text) {
    const wxString converted = wxString::FromUTF8(text.data(), text.size());
    if (converted.empty() && !text.empty())
        return wxString(text.data(), wxConvISO8859_1, text.size());
    return converted;
}

wxString LabelOf(const std::string& label) { return wxGetTranslation(TextOf(label)); }

int AnswerOf(int id) {
    switch (id) {
    case wxID_YES:
    case wxID_OK:
        return kAnswerDefault;
    case wxID_NO:
        return kAnswerAlternate;
    default:
        return kAnswerOther;
    }
}

// The toolkit's dialog with the layout's buttons: default and alternate map onto Yes and No,
// a lone default (and the other button) onto OK and Cancel.
int ShowDialog(const std::string& message, const std::string& caption, const AlertLayout& layout) {
    const bool hasAlternate = !layout.alternateButton.empty();
    const bool hasOther = !layout.otherButton.empty();
    long style = IconFor(layout.panel) | (hasAlternate ? wxYES_NO : wxOK);
    if (hasOther)
        style |= wxCANCEL;
    wxMessageDialog dialog(nullptr, TextOf(message), TextOf(caption), style);
    const wxString defaultLabel = LabelOf(layout.defaultButton);
    const wxString otherLabel = LabelOf(layout.otherButton);
    if (hasAlternate) {
        const wxString alternateLabel = LabelOf(layout.alternateButton);
        if (hasOther)
            dialog.SetYesNoCancelLabels(defaultLabel, alternateLabel, otherLabel);
        else
            dialog.SetYesNoLabels(defaultLabel, alternateLabel);
    } else if (layout.defaultButton != "OK") {
        if (hasOther)
            dialog.SetOKCancelLabels(defaultLabel, otherLabel);
        else
            dialog.SetOKLabel(defaultLabel);
    }
    return AnswerOf(dialog.ShowModal());
}

}  // namespace

std::optional<int> ShowAlertDialog(const std::string& message, const std::string& caption, const AlertLayout& layout) {
    const ToolkitReference toolkit;
    if (!toolkit.Started())
        return std::nullopt;
    return ShowDialog(message, caption, layout);
}

}  // namespace OV::Host::System
