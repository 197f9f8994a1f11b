/*
 * Builds a small parameter set and a dialog with one row of real controls for each entry, above
 * which a preview draws through a test viewer. Each control is bound to its entry by address and
 * index, so edits in the dialog change the caller's Parameters directly. The remaining helpers let
 * tests work without a user: they run idle work, catch validation messages, give the display time
 * to catch up and read back what it shows.
 */
#include "OVHostParam_wxUI/tests/ParamTestDialog.h"

#include "OVHostParam_wxUI/Validators/BindParam.h"
#include "OVHostParam_wxUI/Validators/ParamValidator.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdlib>

namespace OV::Host::Param::Testing {

namespace {

// The slider range and the permitted range are separate: Width slides up to 20 but can be typed up
// to 15000. The starting value is also the default, so a fresh set equals a reset one.
Param FloatParam(const std::string& name, double value, double sliderMax, double max) {
    Param param(ParamType::Float, name, 0, 0, 0);
    param.value.SetFloat(value);
    param.defaultValue.SetFloat(value);
    param.sliderMin.SetFloat(0.0);
    param.sliderMax.SetFloat(sliderMax);
    param.min.SetFloat(0.0);
    param.max.SetFloat(max);
    return param;
}

Param IntParam(const std::string& name, int32_t value, int32_t sliderMax, int32_t max) {
    Param param(ParamType::Int, name, 0, 0, 0);
    param.value.SetInt(value);
    param.defaultValue.SetInt(value);
    param.sliderMax.SetInt(sliderMax);
    param.max.SetInt(max);
    return param;
}

Param BoolParam(const std::string& name) { return Param(ParamType::Bool, name, 0, 0, 0); }

Param ChoiceParam(const std::string& name) {
    Param param(ParamType::Choice, name, 0, 0, 0);
    // The order gives the values: Ellipse is 0, Rectangle 1 and Cloud 2, and tests select by these
    // numbers.
    param.AddChoice("Ellipse", 0).AddChoice("Rectangle", 0).AddChoice("Cloud", 0);
    return param;
}

// A label and its control (and slider) on one row.
wxSizer* Row(wxWindow* parent, const wxString& label, wxWindow* control, wxWindow* slider = nullptr) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The fixed label width of 70 makes the controls of all rows start at the same x.
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(70, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    // Proportion 1 gives the slider the spare width of the row. It gets some only if the row
    // itself is added with wxEXPAND.
    if (slider)
        row->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    return row;
}

}  // namespace

// Entries are looked up by position through WidthParam, CountParam and so on, so the order of
// these calls must match those constants.
Parameters MakeTestParameters() {
    Parameters params;
    params.entries.push_back(FloatParam("Width", 10.0, 20.0, 15000.0));
    params.entries.push_back(IntParam("Count", 5, 50, 100));
    params.entries.push_back(ChoiceParam("Shape"));
    params.entries.push_back(BoolParam("Show"));
    params.entries.push_back(Param("Caption", 0, "Hello", 0));
    params.entries.push_back(Param("Fill", 0, 0, 0.2, 0.4, 0.6));
    return params;
}

ParamTestDialog::ParamTestDialog(Parameters& edited)
    : ParamDialog(&edited, nullptr, wxID_ANY, "Parameter dialog", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      viewer(&edited) {
    preview = new CountingPreview(this, 10000, wxDefaultPosition, wxSize(300, 120));
    // Viewer and preview refer to each other, so both links are set before anything can draw.
    preview->SetViewer(&viewer);
    viewer.panel = preview;
    widthField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, -1));
    // The range 0 to 1 is only a start. Once bound and loaded, the Width slider runs to 200
    // positions for its 20 units.
    widthSlider = new wxSlider(this, wxID_ANY, 0, 0, 1);
    countField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, -1));
    countSlider = new wxSlider(this, wxID_ANY, 0, 0, 1);
    shapeChoice = new wxChoice(this, wxID_ANY);
    // Names are appended in entry order, so the selected index is the parameter's value.
    for (const std::string& name : edited.entries[ShapeParam].itemNames)
        shapeChoice->Append(name);
    showBox = new wxCheckBox(this, wxID_ANY, "Show the box");
    captionField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(160, -1));
    fillButton = new ColorButton(this, wxID_ANY, wxBitmap(40, 20), wxDefaultPosition, wxSize(40, 24));

    // The binding takes the address of the entry inside edited, so the entry list must not be
    // reallocated while the dialog lives. The index passed along must be that entry's own
    // position.
    BindParam(&edited.entries[WidthParam], WidthParam, widthField, widthSlider);
    BindParam(&edited.entries[CountParam], CountParam, countField, countSlider);
    BindParam(&edited.entries[ShapeParam], ShapeParam, shapeChoice);
    BindParam(&edited.entries[ShowParam], ShowParam, showBox);
    BindParam(&edited.entries[CaptionParam], CaptionParam, captionField);
    BindParam(&edited.entries[FillParam], FillParam, fillButton);

    auto* controls = new wxBoxSizer(wxVERTICAL);
    controls->Add(Row(this, "Width", widthField, widthSlider), 0, wxEXPAND | wxALL, 4);
    controls->Add(Row(this, "Count", countField, countSlider), 0, wxEXPAND | wxALL, 4);
    controls->Add(Row(this, "Shape", shapeChoice), 0, wxALL, 4);
    controls->Add(Row(this, "Show", showBox), 0, wxALL, 4);
    controls->Add(Row(this, "Caption", captionField), 0, wxALL, 4);
    controls->Add(Row(this, "Fill", fillButton), 0, wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_RESET, "Reset"), 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    // Only the preview has a proportion, so it takes all the extra height when the dialog grows.
    top->Add(preview, 1, wxEXPAND | wxALL, 6);
    top->Add(controls, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // Fills the controls from the parameters now, so tests can read them even before the dialog is
    // shown. It has to follow the bindings.
    TransferDataToWindow();
}

void ParamTestDialog::IdlePass() { wxTheApp->ProcessIdle(); }

// The hook is one shared function, so the earlier one is kept and put back by the destructor. The
// lambda holds this, so catchers that overlap must end in reverse order.
MessageCatcher::MessageCatcher() : previous_(ParamValidator::showMessage) {
    ParamValidator::showMessage = [this](const wxString& message, const wxString& caption, long style,
                                         wxWindow* parent) {
        shown.push_back({message, caption, style, parent});
        // Answers as if the user had pressed OK, so the validator carries on without a modal box.
        return wxOK;
    };
}

MessageCatcher::~MessageCatcher() { ParamValidator::showMessage = previous_; }

wxImage Screenshot(wxWindow& window, const std::string& name) {
    const wxSize size = window.GetClientSize();
    wxBitmap shot(size);
    {
        // Copies from the window's own surface, so pending paints must be delivered first, for
        // example with PumpEvents. The inner scope ends both device contexts before the bitmap is
        // converted, since a bitmap should not be read while a memory DC still has it selected.
        wxClientDC screen(&window);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
    }
    wxImage image = shot.ConvertToImage();
    // wxImage keeps the handler and deletes it at exit. The check prevents a second registration
    // on later calls.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // A file is written only when the variable is set. The image is returned either way.
    if (const char* folder = std::getenv("ZINDLE_SCREENSHOT_DIR"))
        image.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
}

void PumpEvents() {
    // Twenty rounds with 10 ms sleeps take at least 200 ms. A single yield handles only events
    // that have already arrived, while the display may answer a little later.
    for (int round = 0; round < 20; ++round) {
        wxYield();
        wxMilliSleep(10);
    }
}

}  // namespace OV::Host::Param::Testing
