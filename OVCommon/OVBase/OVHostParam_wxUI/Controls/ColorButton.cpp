#include "OVHostParam_wxUI/Controls/ColorButton.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostParam_wxUI/Controls/ColorPicker.h"
#include "OVHostParam_wxUI/ParamEvents.h"

#include <wx/image.h>

#include <algorithm>

namespace OV::Host::Param {

wxIMPLEMENT_DYNAMIC_CLASS(ColorButton, wxBitmapButton);

// clang-format off
wxBEGIN_EVENT_TABLE(ColorButton, wxBitmapButton)
    EVT_BUTTON(wxID_ANY, ColorButton::OnClick)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {
    // The luminance of the colour as the effect draws it on a gray document.
    uint8_t GrayByte(double red, double green, double blue) {
        return ColorByte((3.0 * red + 6.0 * green + blue) / 10.0);
    }

    // The grey of the swatch's one-pixel frame, seen on a white swatch and on the dialog's
    // background alike.
    constexpr unsigned char FrameGrey = 128;

    // Draws the frame along the image's four edges.
    void FrameSwatch(wxImage & image) {
        const int width = image.GetWidth();
        const int height = image.GetHeight();
        for (const wxRect& edge : {wxRect(0, 0, width, 1), wxRect(0, height - 1, width, 1), wxRect(0, 0, 1, height),
                                   wxRect(width - 1, 0, 1, height)})
            image.SetRGB(edge, FrameGrey, FrameGrey, FrameGrey);
    }

}  // namespace

ColorButton::ColorButton() = default;

ColorButton::ColorButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                         const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name) {
#ifdef __WXGTK3__
    // The theme pads and frames a button's image and gives it a minimum size; a swatch of the
    // button's whole size then has no room and is not drawn at all. The swatch is the button.
    GTKApplyCssStyle("* { padding: 0; border-width: 0; min-width: 0; min-height: 0; }");
#endif
}

void ColorButton::Update() {
    wxColour swatch(ColorByte(red), ColorByte(green), ColorByte(blue));
    if (grayDocument) {
        const uint8_t gray = GrayByte(red, green, blue);
        swatch.Set(gray, gray, gray);
    }
    const wxSize size = GetSize();
    wxImage image(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
    image.SetRGB(wxRect(image.GetSize()), swatch.Red(), swatch.Green(), swatch.Blue());
    FrameSwatch(image);
    const wxBitmap bitmap(image, wxBITMAP_SCREEN_DEPTH, 1.0);
    SetBitmapDisabled(bitmap);
    SetBitmapFocus(bitmap);
    SetBitmapCurrent(bitmap);
    SetBitmapLabel(bitmap);
    SetBitmapPressed(bitmap);
}

// Without a current filter call there is no picker to ask. A cancelled or failed picker leaves
// the colour as it was.
void ColorButton::OnClick(wxCommandEvent&) {
    if (!OV::Host::PS::CurrentFilterRecord)
        return;
    Color color{red, green, blue};
    if (PickColor(color) != 0)
        return;
    red = color.red;
    green = color.green;
    blue = color.blue;
    Update();
    SendParamEvent(this, ColorChanged, 0, nullptr, 0);
}

}  // namespace OV::Host::Param
