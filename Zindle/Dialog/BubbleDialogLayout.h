#pragma once

class wxSizer;
class wxWindow;

namespace Zindle {

// The bubble dialog's window tree, in the style of a dialog generator: the preview with a status
// line under it (how much of the text the balloon has no room for) and the presets panel, under
// its label, beside it above, the lettering's two rows under them (hidden until the Lettering
// toggle under the presets shows them) and two columns of parameter controls below, each
// control with its identifier, size, style and window name, each sizer
// item with its proportion, flags and a border of 5.
class BubbleDialogLayout {
public:
    enum Id {
        kPreview = 10000,
        kPresetList,
        kSavePreset,
        kApplyPreset,
        kZoomField,
        kBoundingBox,
        kShape,
        kLabel,
        kWidthField,
        kWidthSlider,
        kIndicatorWidthField,
        kIndicatorWidthSlider,
        kHeightField,
        kHeightSlider,
        kText,
        kFont,
        kFillColour,
        kEdgeColour,
        kEdgeThicknessField,
        kEdgeThicknessSlider,
        kIndicatorThicknessField,
        kIndicatorThicknessSlider,
        kTextFit,
        kTextColour,
        kFit,
        kSmallestTextField,
        kSmallestTextSlider,
        kTextInsetField,
        kTextInsetSlider,
        kLinesFollowShape,
        kAlignment,
        kLineSpacingField,
        kLineSpacingSlider,
        kLineBreaking,
        kOutlineWidthField,
        kOutlineWidthSlider,
        kOutlineColour,
        kLettering,
    };

    // Builds the controls as children of parent and returns the top sizer. setSizer makes it
    // parent's sizer; callFit then also fits parent to it and makes its minimum size parent's.
    static wxSizer* Build(wxWindow* parent, bool callFit, bool setSizer);
    // Shows or hides the lettering's rows of parent's layout, and lays parent out again.
    static void ShowLettering(wxWindow* parent, bool show);
};

}  // namespace Zindle
