#include "OVHostParam_wxUI/ParamEvents.h"

#include <wx/window.h>

namespace OV::Host::Param {

// One translation unit, so the four types are created in this order.
wxDEFINE_EVENT(ColorChanged, wxCommandEvent);
wxDEFINE_EVENT(ParamEditBegin, wxCommandEvent);
wxDEFINE_EVENT(ParamEditEnd, wxCommandEvent);
wxDEFINE_EVENT(ParamEditing, wxCommandEvent);

void SendParamEvent(wxWindow* window, wxEventType type, int id, Param* param, long flag) {
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    event.SetClientData(param);
    event.SetExtraLong(flag);
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace OV::Host::Param
