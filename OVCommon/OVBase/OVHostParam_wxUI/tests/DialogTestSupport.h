#pragma once

// Events as the toolkit delivers them to a control, sent synchronously.

#include <wx/event.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace OV::Host::Param::Testing {

// The slider moved to position, reported as a scroll event of that type.
inline void Scroll(wxSlider& slider, wxEventType type, int position) {
    slider.SetValue(position);
    wxScrollEvent event(type, slider.GetId(), position, wxHORIZONTAL);
    event.SetEventObject(&slider);
    slider.GetEventHandler()->ProcessEvent(event);
}

// A command event of the control, as a click or a selection sends it.
inline void Command(wxWindow& control, wxEventType type, int id = wxID_ANY) {
    wxCommandEvent event(type, id == wxID_ANY ? control.GetId() : id);
    event.SetEventObject(&control);
    control.GetEventHandler()->ProcessEvent(event);
}

// The field's text, then Return.
inline void Commit(wxTextCtrl& field, const wxString& text) {
    field.SetValue(text);
    Command(field, wxEVT_TEXT_ENTER);
}

inline void Focus(wxWindow& control, wxEventType type) {
    wxFocusEvent event(type, control.GetId());
    event.SetEventObject(&control);
    control.GetEventHandler()->ProcessEvent(event);
}

// True when the key was swallowed (no handler passed it on).
inline bool KeyRefused(wxWindow& control, int key) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(&control);
    return control.GetEventHandler()->ProcessEvent(event);
}

}  // namespace OV::Host::Param::Testing
