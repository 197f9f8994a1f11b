#pragma once

#include "FilterAPI/FilterSuites.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OV::Host::PS {

class HostLock;

// Converts rows of samples between image modes and depths (8: 0..255, 16: 0..32768,
// 32: float 0..1). The host's ColorSpace suite does the work when it is offered, in batches
// of at most 32000 under the host lock; without it (or when a batch fails) fixed formulas
// stand in for RGB <-> gray. A colour conversion that neither can make raises
// OV::UserError naming both colour spaces, so no unconverted samples reach a document.
class SampleConverter {
public:
    static constexpr size_t kBatch = 32000;

    SampleConverter(const FilterColorSpaceSuite* suite, HostLock* lock);

    // width pixels of channels samples in (fromMode, fromDepth) to (toMode, toDepth). The
    // extra channels beyond the colour channels pass unchanged; colour is converted at the
    // higher of the two depths.
    void ConvertRow(const void* in, int32_t fromMode, int32_t fromDepth, void* out, int32_t toMode, int32_t toDepth,
                    int32_t width, int32_t channels);
    // count samples from one depth to another.
    void ConvertDepth(const void* in, int32_t fromDepth, void* out, int32_t toDepth, size_t count);
    // width pixels at one depth from one mode's colour space to another's; raises
    // OV::UserError when the pair cannot be converted.
    void ConvertColor(const void* in, int32_t fromMode, void* out, int32_t toMode, int32_t depth, int32_t width,
                      int32_t channels);

private:
    template <class Color, class Sample>
    void ConvertColorAt(const void* in, int32_t fromMode, void* out, int32_t toMode, int32_t width, int32_t channels);
    // The suite's colour conversion at Color's depth.
    template <class Color>
    using ColorProcedure = FilterResult (*)(int16_t fromSpace, int16_t toSpace, Color* colors, int16_t count);
    template <class Color, class Sample>
    void ConvertColorBySuite(ColorProcedure<Color> convert, const Sample* in, int32_t fromMode, Sample* out,
                             int32_t toMode, int32_t width, int32_t channels);
    template <class Color>
    std::vector<Color>& Records();
    // Null when the host offers no suite or no conversion at Color's depth.
    template <class Color>
    ColorProcedure<Color> SuiteProcedure() const;
    template <class In, class Out, class Call, class Formula>
    void ConvertSamples(const In* in, Out* out, size_t count, Call suiteCall, Formula formula);

    const FilterColorSpaceSuite* suite_;
    HostLock* lock_;
    std::vector<uint8_t> intermediate_;
    std::vector<FilterColor8> colors8_;
    std::vector<FilterColor16> colors16_;
};

}  // namespace OV::Host::PS
