/*
 * Turns a slider's scroll events into edits of the paired field. While the thumb is dragged, each
 * new position goes out as ParamEditing; the first other scroll event closes the drag with a final
 * ParamEditEnd. Outside a drag, a changed position is sent as a ParamEditEnd that is not final.
 */
#include "OVHostParam_wxUI/Validators/SliderValidator.h"

#include "OVHostParam_wxUI/ParamEvents.h"
#include "OVHostParam_wxUI/Validators/ParamValidator.h"

#include <wx/slider.h>

namespace OV::Host::Param {

// clang-format off
wxBEGIN_EVENT_TABLE(SliderValidator, wxValidator)
    EVT_SCROLL(SliderValidator::OnScroll)
wxEND_EVENT_TABLE()
    // clang-format on

    SliderValidator::SliderValidator(const SliderValidator& other)
    : wxValidator(other),
      paramValidator(other.paramValidator),
      lastPosition(other.lastPosition),
      haveLast(other.haveLast) {}

// The paired field forgets this validator when it was the one it pointed at.
SliderValidator::~SliderValidator() {
    if (paramValidator && paramValidator->slider == this)
        paramValidator->slider = nullptr;
}

wxObject* SliderValidator::Clone() const { return new SliderValidator(*this); }

void SliderValidator::OnScroll(wxScrollEvent& event) {
    event.Skip();
    auto* slider = dynamic_cast<wxSlider*>(GetWindow());
    const int position = slider ? slider->GetValue() : event.GetPosition();
    if (!paramValidator)
        return;
    wxEventType type = ParamEditEnd;
    if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK) {
        tracking = true;
        type = ParamEditing;
    } else if (tracking) {
        // Sent even if the position equals lastPosition: the last tracking event already stored
        // it, and the drag would otherwise stay open.
        tracking = false;
        paramValidator->ApplySliderPosition(position, ParamEditEnd, true);
        haveLast = true;
        lastPosition = position;
        return;
    }
    // Drops repeats of one position, so they cause no further edits.
    if (haveLast && position == lastPosition)
        return;
    paramValidator->ApplySliderPosition(position, type, false);
    haveLast = true;
    lastPosition = position;
}

}  // namespace OV::Host::Param
