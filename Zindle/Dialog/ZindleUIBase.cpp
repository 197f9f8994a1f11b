#include "Zindle/Dialog/ZindleUIBase.h"

#include "OVHostParam/ViewerBase.h"
#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Validators/BindParam.h"
#include "OVParam/Parameters.h"
#include "Zindle/Dialog/BubbleDialogLayout.h"
#include "Zindle/Dialog/ControlTips.h"
#include "Zindle/Dialog/FontChooser.h"
#include "Zindle/Dialog/KeysHelp.h"
#include "Zindle/Dialog/ModalPrompts.h"
#include "Zindle/Dialog/PresetsPanel.h"
#include "Zindle/Preview/ImagePreview.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <array>
#include <cstddef>

namespace Zindle {

using OV::Host::Param::Parameters;
using Id = BubbleDialogLayout::Id;

// clang-format off
wxBEGIN_EVENT_TABLE(ZindleUIBase, OV::Host::Param::ParamDialog)
    EVT_BUTTON(BubbleDialogLayout::kFont, ZindleUIBase::OnFontDialog)
    EVT_TOGGLEBUTTON(BubbleDialogLayout::kBoundingBox, ZindleUIBase::OnBoundingBox)
    EVT_TOGGLEBUTTON(BubbleDialogLayout::kLettering, ZindleUIBase::OnLettering)
    EVT_BUTTON(BubbleDialogLayout::kSavePreset, ZindleUIBase::OnSavePreset)
    EVT_BUTTON(BubbleDialogLayout::kApplyPreset, ZindleUIBase::OnApplyPreset)
    EVT_LISTBOX(BubbleDialogLayout::kPresetList, ZindleUIBase::OnPresetSelected)
    EVT_LISTBOX_DCLICK(BubbleDialogLayout::kPresetList, ZindleUIBase::OnApplyPreset)
    EVT_COMMAND(wxID_ANY, OV::Host::Param::ParamEditing, ZindleUIBase::OnEditing)
    EVT_BUTTON(wxID_HELP, ZindleUIBase::OnHelp)
    EVT_MENU(wxID_HELP, ZindleUIBase::OnHelp)
wxEND_EVENT_TABLE();
// clang-format on

namespace {

constexpr int kAcceleratorRoom = 64;

// The registration is repeated on every dialog; the toolkit keeps the first of each type.
void RegisterImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

// How many of the text's words the balloon leaves out.
struct TextFit {
    size_t hidden = 0;
    size_t words = 0;
};

// Without a layout, or when it fails, nothing is told: a failed layout fails the preview's
// render of the same settings too, and the preview says so.
TextFit FitOf(const ZindleUIBase::TextLayout& layout, const Parameters& set) {
    if (!layout)
        return {};
    try {
        const BubbleText& text = layout(BubbleSettings::FromParameters(set));
        return {text.HiddenWords(), text.Words()};
    } catch (...) {
        return {};
    }
}

// "The balloon has no room for 3 of 12 words", empty when every word fits.
wxString FitMessage(const TextFit& fit) {
    if (fit.hidden == 0)
        return wxString();
    return wxString::Format(wxPLURAL("The balloon has no room for %zu of %zu word",
                                     "The balloon has no room for %zu of %zu words", unsigned(fit.words)),
                            fit.hidden, fit.words);
}

}  // namespace

ZindleUIBase::ZindleUIBase(Parameters* set, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : ParamDialog(set, parent, id, title, pos, size, style) {
    RegisterImageHandlers();
    BubbleDialogLayout::Build(this, true, true);
    // OK stays the toolkit's default button, which Return in a field presses; the window keeps
    // no default item.
    SetDefaultItem(nullptr);
    SetReturnButton(static_cast<wxButton*>(FindWindow(wxID_OK)));
    Accelerate();
    BindControls();
    ControlTips::Apply(*this, *set);
    boundingBoxToggle = static_cast<wxToggleButton*>(FindWindow(Id::kBoundingBox));
    presetList = static_cast<wxListBox*>(FindWindow(Id::kPresetList));
    textFitLine = static_cast<wxStaticText*>(FindWindow(Id::kTextFit));
    presetList->Bind(wxEVT_KEY_DOWN, &ZindleUIBase::OnPresetKey, this);
    // Left to the toolkit, the focus would go to the presets list when the dialog opens, and
    // the list selects its first preset as it takes the focus.
    FindWindow(Id::kPreview)->SetFocus();
}

// The preview's commands, and F1 for the help, work wherever the focus is in the dialog.
void ZindleUIBase::Accelerate() {
    std::array<wxAcceleratorEntry, kAcceleratorRoom> entries{};
    auto* preview = static_cast<ImagePreview*>(FindWindow(Id::kPreview));
    int count = preview->GetAccelerators(entries.data());
    entries[size_t(count++)] = wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(count, entries.data()));
}

void ZindleUIBase::BindControls() {
    const struct {
        int control;
        int slider;  // 0: none
        BubbleParameters::Index index;
    } bindings[] = {
        {Id::kShape, 0, BubbleParameters::Shape},
        {Id::kWidthField, Id::kWidthSlider, BubbleParameters::Width},
        {Id::kHeightField, Id::kHeightSlider, BubbleParameters::Height},
        {Id::kIndicatorWidthField, Id::kIndicatorWidthSlider, BubbleParameters::IndicatorWidth},
        {Id::kEdgeThicknessField, Id::kEdgeThicknessSlider, BubbleParameters::EdgeThickness},
        {Id::kIndicatorThicknessField, Id::kIndicatorThicknessSlider, BubbleParameters::IndicatorThickness},
        {Id::kFillColour, 0, BubbleParameters::FillColor},
        {Id::kEdgeColour, 0, BubbleParameters::EdgeColor},
        {Id::kText, 0, BubbleParameters::Text},
        {Id::kBoundingBox, 0, BubbleParameters::BoundingBox},
        {Id::kTextColour, 0, BubbleParameters::TextColor},
        {Id::kFit, 0, BubbleParameters::Fit},
        {Id::kSmallestTextField, Id::kSmallestTextSlider, BubbleParameters::SmallestText},
        {Id::kTextInsetField, Id::kTextInsetSlider, BubbleParameters::TextInset},
        {Id::kLinesFollowShape, 0, BubbleParameters::LinesFollowShape},
        {Id::kAlignment, 0, BubbleParameters::Alignment},
        {Id::kLineSpacingField, Id::kLineSpacingSlider, BubbleParameters::LineSpacing},
        {Id::kLineBreaking, 0, BubbleParameters::LineBreaking},
        {Id::kOutlineWidthField, Id::kOutlineWidthSlider, BubbleParameters::TextOutlineWidth},
        {Id::kOutlineColour, 0, BubbleParameters::TextOutlineColor},
    };
    for (const auto& b : bindings) {
        auto* slider = b.slider ? static_cast<wxSlider*>(FindWindow(b.slider)) : nullptr;
        OV::Host::Param::BindParam(&params->entries[b.index], b.index, FindWindow(b.control), slider);
    }
}

void ZindleUIBase::SetPresetFolder(const wxString& folder) {
    presetFolder = folder;
    ListPresets();
    Layout();
}

void ZindleUIBase::ListPresets() { PresetsPanel(*this, *presetList, presetFolder, *params).List(); }

void ZindleUIBase::AfterParamsChanged() { ShowTextFit(); }

void ZindleUIBase::Rerender() {
    GetViewer().ParametersChanged();
    GetViewer().Invalidate();
    ShowTextFit();
}

void ZindleUIBase::ShowTextFit() {
    const TextFit fit = FitOf(textLayout, *params);
    const wxString message = FitMessage(fit);
    if (textFitLine->GetLabel() != message)
        textFitLine->SetLabel(message);
    static_cast<ImagePreview*>(FindWindow(Id::kPreview))->SetTextCut(fit.hidden > 0);
}

// Not recorded for undo and no edit events: the dialog's answer is stored as it is.
void ZindleUIBase::OnFontDialog(wxCommandEvent&) {
    if (!FontChooser::Choose(*this, *params))
        return;
    GetViewer().UpdateControls();
    Rerender();
}

// Consumed here, so the toggle is not an undoable control change.
void ZindleUIBase::OnBoundingBox(wxCommandEvent&) {
    params->entries[BubbleParameters::BoundingBox].value.SetBool(boundingBoxToggle->GetValue());
    Rerender();
}

// Shows or hides the lettering's rows; the preview takes the height they leave.
void ZindleUIBase::OnLettering(wxCommandEvent&) {
    BubbleDialogLayout::ShowLettering(this, static_cast<wxToggleButton*>(FindWindow(Id::kLettering))->GetValue());
}

void ZindleUIBase::OnSavePreset(wxCommandEvent&) { PresetsPanel(*this, *presetList, presetFolder, *params).Save(); }

void ZindleUIBase::OnApplyPreset(wxCommandEvent&) {
    if (!PresetsPanel(*this, *presetList, presetFolder, *params).Apply())
        return;
    Rerender();
    TransferDataToWindow();
}

// Selecting only marks the preset for "Apply Preset" and deletion.
void ZindleUIBase::OnPresetSelected(wxCommandEvent&) {}

void ZindleUIBase::OnPresetKey(wxKeyEvent& event) {
    PresetsPanel(*this, *presetList, presetFolder, *params).KeyDown(event);
}

// A drag in the preview or of a slider's thumb: the preview follows at every motion while a
// render fits the frame budget; otherwise only the box is drawn anew, and the render waits for
// the edit's end.
void ZindleUIBase::OnEditing(wxCommandEvent&) {
    auto* preview = static_cast<ImagePreview*>(FindWindow(Id::kPreview));
    if (preview->LastRenderSeconds() <= frameBudgetSeconds)
        Rerender();
    else
        preview->Refresh(false);
}

void ZindleUIBase::OnHelp(wxCommandEvent&) {
    ModalPrompts::Current().Message(KeysHelp::Text(), KeysHelp::Caption(), wxOK | wxICON_INFORMATION);
}

}  // namespace Zindle
