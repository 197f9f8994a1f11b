#pragma once

#include <wx/bmpbuttn.h>

namespace OV::Host::Param {

// A button that shows a colour swatch in a one-pixel grey frame, so that a white one shows on
// the dialog's background; a click runs the host's colour picker and, when a colour
// was chosen, tells the dialog with a ColorChanged event. The colour is written only by the
// picker and by the button's validator, which then calls Update.
class ColorButton : public wxBitmapButton {
public:
    // Set before the dialog opens: the document is gray, so swatches show the luminance the
    // effect will draw (the parameter keeps its RGB colour).
    static inline bool grayDocument = false;

    ColorButton();
    ColorButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxBU_AUTODRAW,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = wxButtonNameStr);

    // Repaints the swatch, framed in one pixel of grey, in every button state.
    void Update() override;

    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;

private:
    void OnClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ColorButton);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace OV::Host::Param
