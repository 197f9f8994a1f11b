#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "OVParam/Color.h"
#include "OVParam/Param.h"
#include "OVParam/Point.h"

#include <array>
#include <cstdint>

namespace OV::Host::PS {

// How entries meet host descriptors: which entries a store takes, the units of numbers, and
// the components of colour and point objects. Shared by the action descriptor and the
// descriptor registry, which differ only in the flag bits they consult.
class DescriptorCodes {
public:
    // The flag bits one store consults.
    struct Store {
        uint32_t factor;      // a Float is stored multiplied by storageFactor
        uint32_t color255;    // a Color is stored as integers 0..255
        uint32_t color32768;  // a Color is stored as integers 0..32768 (wins)
        uint32_t excluded;    // entries with this bit stay out of the store
    };
    static const Store Action;
    static const Store Registry;

    // One component of a colour or point object: its key and its field.
    template <class Value>
    struct Component {
        FilterFourCC key;
        double Value::*field;
    };
    static const std::array<Component<Param::Color>, 3> ColorComponents;
    static const std::array<Component<Param::Point>, 2> PointComponents;

    // Kinds that have a stored form (Int, Float, Bool, String, Choice, String2, Color, Point,
    // Int2).
    static bool IsStored(Param::ParamType kind);
    // A nonzero key, a stored kind and not excluded by the store.
    static bool Takes(const Param::Param& entry, const Store& store);
    // The unit of a Float with these flags: "#Prc", "#Ang" or "#Pxl", or 0 for a plain number.
    static FilterFourCC FloatUnit(uint32_t flags);
    // 255 or 32768 when the store keeps this colour as integers, else 0.
    static double ColorScale(uint32_t flags, const Store& store);
    // trunc(min(scale, max(0, component × scale))); a NaN gives 0.
    static int32_t ColorToInteger(double component, double scale);
    // A unit number as delivered: a distance in "#Rlt" becomes pixels at the document's
    // resolution for entries in pixel units.
    static double DeliveredFloat(double value, FilterFourCC unit, uint32_t flags, double resolution);
};

}  // namespace OV::Host::PS
