#include "OVHostPS/Persistence/DescriptorCodes.h"

#include "OVParam/ParamFlags.h"

#include <algorithm>
#include <cmath>

namespace OV::Host::PS {

using Param::ParamFlags;
using Param::ParamType;

const DescriptorCodes::Store DescriptorCodes::Action{ParamFlags::ActionFactor, ParamFlags::ActionColor255,
                                                     ParamFlags::ActionColor32768, ParamFlags::NotInActions};
// With excluded at 0 the last test in Takes cannot reject an entry for this store.
const DescriptorCodes::Store DescriptorCodes::Registry{ParamFlags::RegistryFactor, ParamFlags::RegistryColor255,
                                                       ParamFlags::RegistryColor32768, 0};

// Components are written in this order, and the index a ComponentReader receives counts in it.
const std::array<DescriptorCodes::Component<Param::Color>, 3> DescriptorCodes::ColorComponents{{
    {FILTER_KEY_RED, &Param::Color::red},
    {FILTER_KEY_GREEN, &Param::Color::green},
    {FILTER_KEY_BLUE, &Param::Color::blue},
}};
const std::array<DescriptorCodes::Component<Param::Point>, 2> DescriptorCodes::PointComponents{{
    {FILTER_KEY_HORIZONTAL, &Param::Point::horizontal},
    {FILTER_KEY_VERTICAL, &Param::Point::vertical},
}};

// A new kind stays out of both stores until it has a case here; it then also needs one in
// EntryReader::Read and in EntryWriter::Write.
bool DescriptorCodes::IsStored(ParamType kind) {
    switch (kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Float:
    case ParamType::Bool:
    case ParamType::String:
    case ParamType::String2:
    case ParamType::Choice:
    case ParamType::Color:
    case ParamType::Point:
        return true;
    default:
        return false;
    }
}

bool DescriptorCodes::Takes(const Param::Param& entry, const Store& store) {
    return entry.key != 0 && IsStored(entry.kind) && (entry.flags & store.excluded) == 0;
}

// The first match wins: an entry with both Percent and Pixels is stored as a percentage.
FilterFourCC DescriptorCodes::FloatUnit(uint32_t flags) {
    if (flags & ParamFlags::Percent)
        return FILTER_UNIT_PERCENT;
    if (flags & ParamFlags::Angle)
        return FILTER_UNIT_ANGLE;
    if (flags & ParamFlags::Pixels)
        return FILTER_UNIT_PIXELS;
    return 0;
}

double DescriptorCodes::ColorScale(uint32_t flags, const Store& store) {
    if (flags & store.color32768)
        return FILTER_SAMPLE16_MAX;
    if (flags & store.color255)
        return 255.0;
    return 0.0;
}

int32_t DescriptorCodes::ColorToInteger(double component, double scale) {
    if (std::isnan(component))
        return 0;
    // The clamp comes before the cast, which is undefined for numbers outside int32_t. With scale
    // 255, 0.5 gives 127.5 and so 127, 1.2 gives 306 and so 255, and -0.1 gives 0.
    return int32_t(std::min(scale, std::max(0.0, component * scale)));
}

double DescriptorCodes::DeliveredFloat(double value, FilterFourCC unit, uint32_t flags, double resolution) {
    // An entry counts as being in pixels unless it has Percent or Angle; the Pixels flag itself is
    // not consulted. A distance is in units of 1/72 inch, so 36 at a resolution of 300 gives 36 *
    // 300 / 72 = 150 pixels.
    bool pixelUnit = (flags & (ParamFlags::Percent | ParamFlags::Angle)) == 0;
    if (pixelUnit && unit == FILTER_UNIT_DISTANCE)
        return value * resolution / 72.0;
    return value;
}

}  // namespace OV::Host::PS
