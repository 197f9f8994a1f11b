#pragma once

#include <wx/event.h>

#include <cstdint>

namespace OV::Host::Param {

class Param;

// The framework's edit events: ordinary command events that travel from the sending control up
// to the dialog. The identifier is the parameter's index (the preview panel sends its own
// window identifier), the client data the Param (or none).
wxDECLARE_EVENT(ColorChanged, wxCommandEvent);    // a colour button got a colour from the picker
wxDECLARE_EVENT(ParamEditBegin, wxCommandEvent);  // a parameter is about to change
wxDECLARE_EVENT(ParamEditEnd, wxCommandEvent);    // an edit is complete; extra long 1 after a drag
wxDECLARE_EVENT(ParamEditing, wxCommandEvent);    // an edit is in progress

// Processes the event synchronously through the window's handler: it has reached the dialog
// when this returns.
void SendParamEvent(wxWindow* window, wxEventType type, int id, Param* param, long flag);

}  // namespace OV::Host::Param
