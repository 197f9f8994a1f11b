/*
 * Converts colour components between doubles and bytes, and runs the host's picker on them through
 * the current filter record.
 */
#include "OVHostParam_wxUI/Controls/ColorPicker.h"

#include "FilterAPI/FilterServices.h"
#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/HostLock.h"

#include <algorithm>
#include <cmath>

namespace OV::Host::Param {

namespace {

// The picker's prompt as a length-prefixed string.
constexpr uint8_t PickerPrompt[] =
    "\x0c"
    "Choose Color";

double ComponentFromPicker(int16_t component) {
    const auto byte = std::clamp<int16_t>(component, 0, 255);
    return double(float(byte) / 255.0f);
}

}  // namespace

uint8_t ColorByte(double component) {
    const double scaled = std::trunc(component * 255.0);
    // The negated comparison also catches a NaN, which fails every comparison; the bound keeps the
    // cast to int64_t defined.
    if (!(std::abs(scaled) < 1e15))
        return 0;
    // Wraps rather than clamps: 1.1 scales to 280.5, is cut to 280 and gives 24, while -0.1 is cut
    // to -25 and gives 231.
    return uint8_t(int64_t(scaled) & 0xFF);
}

FilterResult PickColor(Color& color) {
    using namespace OV::Host::PS;
    // Taken before the record is read and held until the return, so the picker runs and the answer
    // is copied back under it.
    const HostLock::Scope hostLock(CurrentHostLock);
    if (!CurrentFilterRecord || !CurrentFilterRecord->colorServices)
        return FILTER_ERR_HOST_CAPABILITY;
    FilterColorServicesInfo info{};
    info.infoSize = int32_t(sizeof info);
    info.selector = FILTER_COLOR_CHOOSE;
    info.sourceSpace = FILTER_SPACE_RGB;
    info.resultSpace = FILTER_SPACE_RGB;
    info.colorComponents[0] = ColorByte(color.red);
    info.colorComponents[1] = ColorByte(color.green);
    info.colorComponents[2] = ColorByte(color.blue);
    info.selectorParameter.pickerPrompt = PickerPrompt;
    const FilterResult result = CurrentFilterRecord->colorServices(&info);
    if (result == FILTER_OK) {
        color.red = ComponentFromPicker(info.colorComponents[0]);
        color.green = ComponentFromPicker(info.colorComponents[1]);
        color.blue = ComponentFromPicker(info.colorComponents[2]);
    }
    return result;
}

}  // namespace OV::Host::Param
