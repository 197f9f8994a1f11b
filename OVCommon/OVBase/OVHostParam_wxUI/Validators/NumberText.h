#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

namespace OV::Host::Param {

// The text forms of the numbers and strings the controls show. Numbers are written and read
// in the C locale, so a field reads back what it shows whatever the user's locale.

// A base-10 integer filling the whole text.
bool ParseInteger(const wxString& text, int64_t& number);
// A decimal number filling the whole text ("1e2" included).
bool ParseNumber(const wxString& text, double& number);
// "%.2f" and "%d".
wxString FormatNumber(double number);
wxString FormatInteger(int64_t number);
// Equal within the double's relative precision: |a − b| ≤ max(|a|, |b|) × epsilon.
bool NearlyEqual(double a, double b);
// The slider position of value for a step: value / step truncated toward zero, where a
// quotient within rounding noise of a whole number counts as that number (0.3 / 0.1 is 3),
// limited to the slider's 32-bit positions.
int32_t SliderSteps(double value, double step);

// Settings hold 8-bit text that meets the toolkit as UTF-8; bytes that are not UTF-8 are shown
// as Latin-1 rather than dropped.
wxString FromText(const std::string& text);
std::string ToText(const wxString& text);

}  // namespace OV::Host::Param
