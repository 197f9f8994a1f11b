#pragma once

// A small parameter dialog for the tests: one parameter of each kind the controls edit, a
// stand-in preview window, OK, Cancel and Reset, and a viewer that counts what it is asked.

#include "OVHostParam_wxUI/Controls/ColorButton.h"
#include "OVHostParam_wxUI/Dialog/ParamDialog.h"
#include "OVHostParam_wxUI/Validators/ParamValidator.h"
#include "OVHostParam_wxUI/ViewerPanel.h"
#include "OVHostParam_wxUI/tests/NoThreadViewer.h"
#include "OVParam/Parameters.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace OV::Host::Param::Testing {

// The parameters' indices in the test set.
enum TestParam : uint64_t { WidthParam, CountParam, ShapeParam, ShowParam, CaptionParam, FillParam, TestParamCount };

// Width: Float, slider 0..20, accepted 0..15000, default 10. Count: Int 0..100 (slider 0..50),
// default 5. Shape: Choice of three. Show: Bool. Caption: String. Fill: Color (0.2, 0.4, 0.6).
Parameters MakeTestParameters();

// The preview panel, counting the repaints the viewer asks of it.
class CountingPreview : public ViewerPanel {
public:
    using ViewerPanel::ViewerPanel;

    void RefreshView() override {
        ++refreshes;
        ViewerPanel::RefreshView();
    }

    int refreshes = 0;
};

// A viewer without a host: the commands of ViewerBase, nothing rendered.
class CountingViewer : public NoThreadViewer {
public:
    explicit CountingViewer(Parameters* params) : NoThreadViewer(params) {}

    void ServiceHost() override {}
    void DrawPreview(int32_t&, int32_t&, int32_t&, int32_t&, wxDC&, int32_t&) override {}
    uint64_t GetImageWidth() override { return 100; }
    uint64_t GetImageHeight() override { return 100; }
    void ConvertPoint(int32_t, int32_t, int32_t&, int32_t&, bool) override {}
    void IdleHook() override {}
    void SetOffset(int32_t, int32_t) override {}
};

class ParamTestDialog : public ParamDialog {
public:
    explicit ParamTestDialog(Parameters& params);

    void AfterParamsChanged() override { ++afterParamsChanged; }
    ViewerBase& GetViewer() override { return viewer; }

    // Runs one idle pass of the toolkit: the update event of the dialog, if it asked for one.
    void IdlePass();

    CountingViewer viewer;
    int afterParamsChanged = 0;

    CountingPreview* preview = nullptr;
    wxTextCtrl* widthField = nullptr;
    wxSlider* widthSlider = nullptr;
    wxTextCtrl* countField = nullptr;
    wxSlider* countSlider = nullptr;
    wxChoice* shapeChoice = nullptr;
    wxCheckBox* showBox = nullptr;
    wxTextCtrl* captionField = nullptr;
    ColorButton* fillButton = nullptr;
};

// The messages the "Input error" box would have shown, with their caption, style and parent.
struct ShownMessage {
    wxString message;
    wxString caption;
    long style;
    wxWindow* parent;
};

// Catches the validators' message boxes while it lives.
class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    std::vector<ShownMessage> shown;

private:
    ParamValidator::MessageBox previous_;
};

// What the display shows of the window's client area; saved as name.png in
// $ZINDLE_SCREENSHOT_DIR when that is set.
wxImage Screenshot(wxWindow& window, const std::string& name);

// Lets the toolkit deliver what is pending (paints, idle events) for a moment.
void PumpEvents();

}  // namespace OV::Host::Param::Testing
