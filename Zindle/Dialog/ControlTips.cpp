#include "Zindle/Dialog/ControlTips.h"

#include "Zindle/Dialog/BubbleDialogLayout.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <wx/intl.h>
#include <wx/window.h>

#include <optional>
#include <vector>

namespace Zindle {

using OV::Host::Param::Parameters;
using Id = BubbleDialogLayout::Id;

namespace {

struct Tip {
    int id;
    wxString text;
    std::optional<BubbleParameters::Index> range;
};

// "From 0 to 15000 (the slider up to 400)." for the parameter's limits.
wxString RangeOf(const Parameters& set, BubbleParameters::Index index) {
    const auto& entry = set.entries[index];
    return wxString::Format(_("From %g to %g (the slider up to %g)."), entry.min.AsFloat(), entry.max.AsFloat(),
                            entry.sliderMax.AsFloat());
}

// A number's field and its slider share one tip.
void AddNumber(std::vector<Tip>& tips, int field, int slider, const wxString& text, BubbleParameters::Index index) {
    tips.push_back({field, text, index});
    tips.push_back({slider, text, index});
}

std::vector<Tip> Tips() {
    std::vector<Tip> tips = {
        {Id::kPreview,
         _("The preview. Drag the box to move the balloon, a corner to size it; click outside the box to aim the "
           "pointer; hold Space and drag to pan; the wheel or Ctrl++ and Ctrl+- zoom, Ctrl+0 fits; Ctrl+Z undoes, "
           "Ctrl+Shift+Z redoes; Ctrl+F shows it full screen; while Caps Lock is on it is not refreshed; right-click "
           "for the menu."),
         std::nullopt},
        {Id::kPresetList,
         _("The saved presets. Double-click one to apply it; Ctrl+Backspace deletes the selected one."), std::nullopt},
        {Id::kSavePreset, _("Saves the current settings as a preset."), std::nullopt},
        {Id::kApplyPreset, _("Applies the selected preset."), std::nullopt},
        {wxID_ZOOM_OUT, _("Zooms the preview out (Ctrl+-, or the wheel towards you)."), std::nullopt},
        {wxID_ZOOM_IN, _("Zooms the preview in (Ctrl++, or the wheel away from you)."), std::nullopt},
        {Id::kZoomField, _("The preview's zoom in percent; Ctrl+0 fits the image."), std::nullopt},
        {Id::kBoundingBox, _("Shows the box of the balloon and its handles in the preview."), std::nullopt},
        {Id::kShape, _("The balloon's shape: an ellipse or a rectangle."), std::nullopt},
        {Id::kText, _("The balloon's text."), std::nullopt},
        {Id::kFont, _("Chooses the text's font and size."), std::nullopt},
        {Id::kTextColour, _("The text's colour: click to choose it."), std::nullopt},
        {Id::kFit,
         _("How the text and the balloon fit each other: shrink the text, grow the balloon about its centre "
           "(never beyond the image), or grow and then shrink. The stored size is where it starts."),
         std::nullopt},
        {Id::kLinesFollowShape, _("Makes each line as wide as the balloon is at its height, less the inset."),
         std::nullopt},
        {Id::kAlignment, _("Where the lines lie across the balloon; justified lines fill it."), std::nullopt},
        {Id::kLineBreaking, _("Greedy fills each line in turn; balanced makes the lines about as long as each other."),
         std::nullopt},
        {Id::kOutlineColour, _("The colour of the text's outline: click to choose it."), std::nullopt},
        {Id::kLettering, _("Shows or hides the lettering: fit, inset, alignment, spacing, breaks and outline."),
         std::nullopt},
        {Id::kFillColour, _("The balloon's colour: click to choose it."), std::nullopt},
        {Id::kEdgeColour, _("The colour of the balloon's edge and pointer: click to choose it."), std::nullopt},
        {wxID_HELP, _("Shows the keys and mouse actions (F1)."), std::nullopt},
        {wxID_RESET, _("Puts every setting back to its default."), std::nullopt},
        {wxID_OK, _("Draws the balloon and closes the dialog (Return)."), std::nullopt},
        {wxID_CANCEL, _("Closes the dialog without drawing (Escape)."), std::nullopt},
    };
    AddNumber(tips, Id::kWidthField, Id::kWidthSlider, _("The balloon's width."), BubbleParameters::Width);
    AddNumber(tips, Id::kHeightField, Id::kHeightSlider, _("The balloon's height."), BubbleParameters::Height);
    AddNumber(tips, Id::kIndicatorWidthField, Id::kIndicatorWidthSlider,
              _("The width of the pointer where it leaves the balloon."), BubbleParameters::IndicatorWidth);
    AddNumber(tips, Id::kEdgeThicknessField, Id::kEdgeThicknessSlider, _("The thickness of the balloon's edge."),
              BubbleParameters::EdgeThickness);
    AddNumber(tips, Id::kIndicatorThicknessField, Id::kIndicatorThicknessSlider,
              _("The thickness of the pointer's edge."), BubbleParameters::IndicatorThickness);
    AddNumber(tips, Id::kSmallestTextField, Id::kSmallestTextSlider,
              _("How small a shrinking text may get, in percent of the font size."), BubbleParameters::SmallestText);
    AddNumber(tips, Id::kTextInsetField, Id::kTextInsetSlider,
              _("The room between the balloon's edge and the text, in pixels; -1 keeps the shape's own."),
              BubbleParameters::TextInset);
    AddNumber(tips, Id::kLineSpacingField, Id::kLineSpacingSlider,
              _("The distance from line to line, in percent of the line height."), BubbleParameters::LineSpacing);
    AddNumber(tips, Id::kOutlineWidthField, Id::kOutlineWidthSlider,
              _("The width of the outline drawn around the text's letters, in pixels."),
              BubbleParameters::TextOutlineWidth);
    return tips;
}

}  // namespace

void ControlTips::Apply(wxWindow& dialog, const Parameters& set) {
    for (const Tip& tip : Tips()) {
        wxWindow* control = dialog.FindWindow(tip.id);
        if (control == nullptr)
            continue;
        control->SetToolTip(tip.range ? tip.text + " " + RangeOf(set, *tip.range) : tip.text);
    }
}

}  // namespace Zindle
