#pragma once

#include "FilterAPI/FilterSuites.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"

namespace FilterHost {

// The ColorSpace suite: colour arrays between spaces at 8 and 16 bits (ColorConversion's
// formulas) and sample arrays between depths (SampleDepth's rules). A count below 0, a null
// array with a positive count or an unknown space is refused with FILTER_ERR_PARAM and nothing
// is written. The suite is the current one, for its calls' log lines, while it exists.
class ColorSpaceSuite {
public:
    explicit ColorSpaceSuite(HostLog& log);
    ColorSpaceSuite(const ColorSpaceSuite&) = delete;
    ColorSpaceSuite& operator=(const ColorSpaceSuite&) = delete;

    static const FilterColorSpaceSuite* Procs();

    static FilterResult Convert8(int16_t sourceSpace, int16_t resultSpace, FilterColor8* colors, int16_t count);
    static FilterResult Convert16(int16_t sourceSpace, int16_t resultSpace, FilterColor16* colors, int16_t count);
    static FilterResult Convert8to16(const uint8_t* in, uint16_t* out, int16_t count);
    static FilterResult Convert16to8(const uint16_t* in, uint8_t* out, int16_t count);
    static FilterResult Convert32to8(const float* in, uint8_t* out, int16_t count);

private:
    template <class Color>
    static FilterResult ConvertColors(const char* call, int16_t sourceSpace, int16_t resultSpace, Color* colors,
                                      int16_t count, int32_t depth);
    template <class In, class Out, class Rule>
    static FilterResult ConvertSamples(const char* call, const In* in, Out* out, int16_t count, Rule rule);
    // arguments() gives the call's arguments for its log line.
    template <class Arguments>
    static FilterResult Logged(const char* call, Arguments arguments, FilterResult result);

    HostLog& log_;
    ActiveInstance<ColorSpaceSuite> active_;
};

}  // namespace FilterHost
