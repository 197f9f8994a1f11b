#include "OVHostSystem/Alert.h"

#include "OVHostSystem/ToolkitReference.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <iostream>

namespace OV::Host::System {

namespace {

constexpr int kDefaultAnswer = 1;
constexpr int kOtherAnswer = 2;
constexpr int kAlternateAnswer = 3;

AlertPanel PanelFor(unsigned style) {
    const bool caution = (style & kAlertCaution) && !(style & kAlertCautionOff);
    if (!(style & (kAlertWarning | kAlertCritical)) && !caution)
        return AlertPanel::Informational;
    if ((style & kAlertCritical) && !(style & kAlertWarning))
        return AlertPanel::Critical;
    return AlertPanel::Warning;
}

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
        return kDefaultAnswer;
    case wxID_NO:
        return kAlternateAnswer;
    default:
        return kOtherAnswer;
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

std::optional<AlertLayout> AlertLayoutFor(unsigned style) {
    AlertLayout layout;
    if (style & kAlertYesNo) {
        layout.defaultButton = "Yes";
        layout.alternateButton = "No";
    } else if (style & kAlertOk) {
        layout.defaultButton = "OK";
    } else {
        return std::nullopt;
    }
    if (style & kAlertCancel)
        layout.otherButton = "Cancel";
    if (style & kAlertRevert)
        layout.defaultButton = "Revert";
    else if ((style & kAlertOk) && (style & kAlertSave))
        layout.defaultButton = "Save";
    if (style & kAlertSave)
        layout.alternateButton = "Don't Save";
    layout.panel = PanelFor(style);
    return layout;
}

int Alert(const std::string& message, const std::string& caption, unsigned style) {
    const auto layout = AlertLayoutFor(style);
    if (!layout)
        return kOtherAnswer;
    const ToolkitReference toolkit;
    if (!toolkit.Started()) {
        std::cerr << caption << ": " << message << std::endl;
        return kOtherAnswer;
    }
    return ShowDialog(message, caption, *layout);
}

}  // namespace OV::Host::System
