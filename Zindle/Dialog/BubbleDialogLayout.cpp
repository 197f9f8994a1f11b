#include "Zindle/Dialog/BubbleDialogLayout.h"

#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "Zindle/Preview/ImagePreview.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <initializer_list>
#include <vector>

namespace Zindle {

namespace {

constexpr int kBorder = 5;
// The flag sets for the sizer items. A border is applied only to the sides the flags name: all but
// F7 contain wxALL and get it on four sides, while an item with F7 gets none even though kBorder
// is passed.
const int F1 = wxALIGN_CENTER | wxALL;
const int F2 = wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL;
const int F3 = wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL;
const int F4 = wxALIGN_CENTER_VERTICAL | wxALL;
const int F5 = wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL | wxALL;
const int F6 = wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL;
const int F7 = wxALIGN_CENTER;
const int F8 = wxEXPAND | wxALL;

// The -1 leaves the height to the control's own default.
wxSize Wide(int width) { return wxSize(width, -1); }

void Add(wxSizer& sizer, wxWindow* window, int proportion, int flags) { sizer.Add(window, proportion, flags, kBorder); }

// The outer sizer takes ownership of child and deletes it with itself.
void Add(wxSizer& sizer, wxSizer* child, int proportion, int flags) { sizer.Add(child, proportion, flags, kBorder); }

// All labels share one identifier, so a search by kLabel cannot tell them apart.
void AddLabel(wxSizer& sizer, wxWindow* parent, const wxString& text) {
    Add(sizer,
        new wxStaticText(parent, BubbleDialogLayout::kLabel, text, wxDefaultPosition, wxDefaultSize, 0, "staticText"),
        0, F1);
}

void AddField(wxSizer& sizer, wxWindow* parent, int id, wxSize size = Wide(80), long style = 0) {
    Add(sizer, new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, style, wxDefaultValidator, "text"), 0,
        F1);
}

// Starts at 0 in a fixed range of 0 to 100, the same for every slider, so a parameter with another
// range has to be scaled to these positions.
void AddSlider(wxSizer& sizer, wxWindow* parent, int id) {
    Add(sizer,
        new wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, Wide(100), wxSL_HORIZONTAL, wxDefaultValidator,
                     "slider"),
        0, F1);
}

void AddButton(wxSizer& sizer, wxWindow* parent, int id, const wxString& label, wxSize size = wxDefaultSize) {
    Add(sizer, new wxButton(parent, id, label, wxDefaultPosition, size, 0, wxDefaultValidator, "button"), 0, F1);
}

// A 16 × 15 black swatch until the validator shows the parameter's colour.
wxBitmap BlackSwatch() {
    wxImage image(16, 15);
    image.SetRGB(wxRect(0, 0, 16, 15), 0, 0, 0);
    return wxBitmap(image);
}

// The button measures 20 by 20, which leaves a small rim around the 16 by 15 swatch.
void AddColourButton(wxSizer& sizer, wxWindow* parent, int id) {
    Add(sizer,
        new OV::Host::Param::ColorButton(parent, id, BlackSwatch(), wxDefaultPosition, wxSize(20, 20), wxBU_AUTODRAW,
                                         wxDefaultValidator, "colorButton"),
        0, F1);
}

// The list under its label, the label at the list's left edge.
wxSizer* PresetList(wxWindow* parent) {
    auto* labelled = new wxBoxSizer(wxVERTICAL);
    labelled->Add(new wxStaticText(parent, wxID_ANY, _("Presets"), wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                  0, wxALIGN_LEFT | wxBOTTOM, 2);
    labelled->Add(new wxListBox(parent, BubbleDialogLayout::kPresetList, wxDefaultPosition, wxSize(140, 100), 0,
                                nullptr, wxLB_SINGLE, wxDefaultValidator, "listBox"));
    return labelled;
}

wxSizer* PresetsPanel(wxWindow* parent) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    Add(*column, PresetList(parent), 0, F1);
    auto* presetButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(*presetButtons, parent, BubbleDialogLayout::kSavePreset, _("Save Preset"));
    AddButton(*presetButtons, parent, BubbleDialogLayout::kApplyPreset, _("Apply Preset"));
    Add(*column, presetButtons, 0, F1);
    auto* zoom = new wxBoxSizer(wxHORIZONTAL);
    AddButton(*zoom, parent, wxID_ZOOM_OUT, _("-"), Wide(38));
    AddField(*zoom, parent, BubbleDialogLayout::kZoomField, Wide(60));
    AddButton(*zoom, parent, wxID_ZOOM_IN, _("+"), Wide(38));
    Add(*column, zoom, 0, F1);
    Add(*column,
        new wxToggleButton(parent, BubbleDialogLayout::kBoundingBox, _("Bounding Box"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, "check"),
        0, F1);
    Add(*column,
        new wxToggleButton(parent, BubbleDialogLayout::kLettering, _("Lettering"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "check"),
        0, F1);
    return column;
}

// The status line keeps the height of one line when it is empty, so the preview does not move
// when it fills.
wxSizer* PreviewColumn(wxWindow* parent) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ImagePreview(parent, BubbleDialogLayout::kPreview, wxDefaultPosition, wxDefaultSize, 0, "panel"), 1,
                wxEXPAND);
    auto* status = new wxStaticText(parent, BubbleDialogLayout::kTextFit, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxST_NO_AUTORESIZE, "staticText");
    status->SetMinSize(wxSize(-1, status->GetCharHeight()));
    column->Add(status, 0, wxEXPAND | wxTOP, kBorder);
    return column;
}

wxSizer* UpperArea(wxWindow* parent) {
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    Add(*upper, PreviewColumn(parent), 1, F2);
    Add(*upper, PresetsPanel(parent), 0, F2);
    return upper;
}

wxSizer* FirstColumn(wxWindow* parent) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* widths = new wxBoxSizer(wxHORIZONTAL);
    const wxString shapes[] = {_("Ellipse"), _("Rectangle")};
    Add(*widths,
        new wxChoice(parent, BubbleDialogLayout::kShape, wxDefaultPosition, Wide(100), 2, shapes, 0, wxDefaultValidator,
                     "choice"),
        0, F1);
    AddLabel(*widths, parent, _("Width"));
    AddField(*widths, parent, BubbleDialogLayout::kWidthField);
    AddSlider(*widths, parent, BubbleDialogLayout::kWidthSlider);
    AddLabel(*widths, parent, _("Indicator Width"));
    AddField(*widths, parent, BubbleDialogLayout::kIndicatorWidthField);
    AddSlider(*widths, parent, BubbleDialogLayout::kIndicatorWidthSlider);
    Add(*column, widths, 0, F3);

    // The spacers move "Height" under "Width".
    auto* height = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 3; ++i)
        height->Add(20, 20, 0, F1, kBorder);
    height->Add(12, 20, 0, F1, kBorder);
    AddLabel(*height, parent, _("Height"));
    AddField(*height, parent, BubbleDialogLayout::kHeightField);
    AddSlider(*height, parent, BubbleDialogLayout::kHeightSlider);
    Add(*column, height, 0, F3);

    auto* text = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*text, parent, _("Text"));
    AddField(*text, parent, BubbleDialogLayout::kText, wxSize(450, 70), wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    AddButton(*text, parent, BubbleDialogLayout::kFont, _("Font"));
    AddColourButton(*text, parent, BubbleDialogLayout::kTextColour);
    Add(*column, text, 0, F3);
    return column;
}

wxSizer* DialogButtons(wxWindow* parent) {
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    AddButton(*inner, parent, wxID_HELP, _("?"), Wide(38));
    AddButton(*inner, parent, wxID_RESET, _("Reset"));
    auto* standard = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(parent, wxID_OK, wxEmptyString);
    ok->SetDefault();
    standard->AddButton(ok);
    standard->AddButton(new wxButton(parent, wxID_CANCEL, wxEmptyString));
    standard->Realize();
    Add(*inner, standard, 0, F8);
    outer->Add(inner, 0, F7, kBorder);
    return outer;
}

// Three rows of controls with the dialog's buttons as the last row, which F6 moves to the right
// edge of the column.
wxSizer* SecondColumn(wxWindow* parent) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*colours, parent, _("Bubble Color"));
    AddColourButton(*colours, parent, BubbleDialogLayout::kFillColour);
    AddLabel(*colours, parent, _("Edge Color"));
    AddColourButton(*colours, parent, BubbleDialogLayout::kEdgeColour);
    Add(*column, colours, 0, F4);

    auto* edge = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*edge, parent, _("Bubble Edge Thickness"));
    AddField(*edge, parent, BubbleDialogLayout::kEdgeThicknessField);
    AddSlider(*edge, parent, BubbleDialogLayout::kEdgeThicknessSlider);
    Add(*column, edge, 0, F4);

    auto* indicator = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*indicator, parent, _("Indicator Thickness"));
    AddField(*indicator, parent, BubbleDialogLayout::kIndicatorThicknessField);
    AddSlider(*indicator, parent, BubbleDialogLayout::kIndicatorThicknessSlider);
    Add(*column, indicator, 0, F4);

    Add(*column, DialogButtons(parent), 0, F6);
    return column;
}

void AddChoice(wxSizer& sizer, wxWindow* parent, int id, std::initializer_list<wxString> items) {
    const std::vector<wxString> names(items);
    Add(sizer,
        new wxChoice(parent, id, wxDefaultPosition, Wide(130), int(names.size()), names.data(), 0, wxDefaultValidator,
                     "choice"),
        0, F1);
}

// A number's label, field and slider.
void AddNumber(wxSizer& sizer, wxWindow* parent, const wxString& label, int field, int slider) {
    AddLabel(sizer, parent, label);
    AddField(sizer, parent, field, Wide(70));
    AddSlider(sizer, parent, slider);
}

// The lettering: how the text fits the balloon and how its lines are set, in two rows.
wxSizer* LetteringRows(wxWindow* parent) {
    using L = BubbleDialogLayout;
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* fit = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*fit, parent, _("Fit"));
    AddChoice(*fit, parent, L::kFit, {_("None"), _("Shrink Text"), _("Grow Balloon"), _("Grow, Then Shrink")});
    AddNumber(*fit, parent, _("Smallest Text %"), L::kSmallestTextField, L::kSmallestTextSlider);
    AddNumber(*fit, parent, _("Text Inset"), L::kTextInsetField, L::kTextInsetSlider);
    Add(*fit,
        new wxCheckBox(parent, L::kLinesFollowShape, _("Lines Follow Shape"), wxDefaultPosition, wxDefaultSize, 0,
                       wxDefaultValidator, "checkBox"),
        0, F1);
    Add(*rows, fit, 0, F4);
    auto* lines = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(*lines, parent, _("Alignment"));
    AddChoice(*lines, parent, L::kAlignment, {_("Centre"), _("Left"), _("Right"), _("Justified")});
    AddNumber(*lines, parent, _("Line Spacing %"), L::kLineSpacingField, L::kLineSpacingSlider);
    AddLabel(*lines, parent, _("Breaking"));
    AddChoice(*lines, parent, L::kLineBreaking, {_("Greedy"), _("Balanced")});
    AddNumber(*lines, parent, _("Outline"), L::kOutlineWidthField, L::kOutlineWidthSlider);
    AddColourButton(*lines, parent, L::kOutlineColour);
    Add(*rows, lines, 0, F4);
    return rows;
}

}  // namespace

wxSizer* BubbleDialogLayout::Build(wxWindow* parent, bool callFit, bool setSizer) {
    // The tree pairs centring with expanding and aligns along a sizer's own direction, as the
    // generator writes it; the toolkit's checks of such flags would only complain.
    wxSizerFlags::DisableConsistencyChecks();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    Add(*body, UpperArea(parent), 2, F3);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    Add(*lower, FirstColumn(parent), 1, F5);
    Add(*lower, SecondColumn(parent), 1, F5);
    // Made after the first controls and laid out between the preview and them, so that those
    // keep their identifiers' first windows and their places measured from the bottom edge.
    wxSizer* lettering = LetteringRows(parent);
    Add(*body, lettering, 0, F3);
    body->Hide(lettering);
    Add(*body, lower, 0, F3);
    Add(*top, body, 1, F3);
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}

void BubbleDialogLayout::ShowLettering(wxWindow* parent, bool show) {
    for (const int id : {kFit, kAlignment})
        parent->GetSizer()->Show(parent->FindWindow(id)->GetContainingSizer(), show, true);
    parent->Layout();
}

}  // namespace Zindle
