/*
 * Converts between stored values and the text or slider positions that show them, and compares
 * doubles with a tolerance for the rounding this brings.
 */
#include "OVHostParam_wxUI/Validators/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OV::Host::Param {

bool ParseInteger(const wxString& text, int64_t& number) {
    wxLongLong_t parsed = 0;
    if (!text.ToLongLong(&parsed, 10))
        return false;
    // Written only on success, so the caller's number survives a failed parse.
    number = parsed;
    return true;
}

bool ParseNumber(const wxString& text, double& number) { return text.ToCDouble(&number); }

wxString FormatNumber(double number) { return wxString::FromCDouble(number, 2); }

wxString FormatInteger(int64_t number) { return wxString::Format("%lld", static_cast<long long>(number)); }

bool NearlyEqual(double a, double b) {
    return std::abs(a - b) <= std::max(std::abs(a), std::abs(b)) * std::numeric_limits<double>::epsilon();
}

int32_t SliderSteps(double value, double step) {
    double steps = value / step;
    const double whole = std::round(steps);
    // 28.9999999999 counts as 29, while 28.99 is cut to 28 below.
    if (std::abs(steps - whole) <= std::max(1.0, std::abs(whole)) * 1e-9)
        steps = whole;
    steps = std::trunc(steps);
    // 0 / 0 gives NaN, which the clamp would let through to an undefined integer conversion.
    if (std::isnan(steps))
        return 0;
    return int32_t(
        std::clamp(steps, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

wxString FromText(const std::string& text) {
    const wxString utf8 = wxString::FromUTF8(text.data(), text.size());
    // FromUTF8 answers invalid bytes with an empty string, so an empty result for non-empty text
    // means the fallback is needed.
    if (!utf8.empty() || text.empty())
        return utf8;
    return wxString(text.data(), wxConvISO8859_1, text.size());
}

std::string ToText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

}  // namespace OV::Host::Param
