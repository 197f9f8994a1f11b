/*
 * Converts arrays of colours between colour spaces and arrays of samples between depths for the
 * plug-in. The five public conversions are static and go straight into the callback table; each
 * passes its depth or its rule to one of two templates, ConvertColors working in place and
 * ConvertSamples from one array to another. The current suite is needed only for logging, so a
 * conversion gives the same result without one.
 */
#include "FilterHost/Suites/ColorSpaceSuite.h"

#include "FilterHost/Documents/ColorConversion.h"
#include "FilterHost/Documents/SampleDepth.h"

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>

namespace FilterHost {

namespace {

using Active = ActiveInstance<ColorSpaceSuite>;

const FilterColorSpaceSuite kProcs = {ColorSpaceSuite::Convert8, ColorSpaceSuite::Convert16,
                                      ColorSpaceSuite::Convert8to16, ColorSpaceSuite::Convert16to8,
                                      ColorSpaceSuite::Convert32to8};

}  // namespace

ColorSpaceSuite::ColorSpaceSuite(HostLog& log) : log_(log), active_(*this) {}

const FilterColorSpaceSuite* ColorSpaceSuite::Procs() { return &kProcs; }

// arguments is a callable, so its strings are built only when a line is written. A failure is
// logged even with the log off; without a current suite nothing is logged and result still comes
// back.
template <class Arguments>
FilterResult ColorSpaceSuite::Logged(const char* call, Arguments arguments, FilterResult result) {
    const ColorSpaceSuite* suite = Active::Current();
    // The line is made only when someone reads it: the plug-in converts row by row.
    if (!suite || (result == FILTER_OK && !suite->log_.Enabled()))
        return result;
    const std::string line = std::string("colorSpace.") + call + "(" + arguments() + ") -> " + std::to_string(result);
    if (result == FILTER_OK)
        suite->log_.Call(line);
    else
        suite->log_.Problem(line);
    return result;
}

template <class Color>
FilterResult ColorSpaceSuite::ConvertColors(const char* call, int16_t sourceSpace, int16_t resultSpace, Color* colors,
                                            int16_t count, int32_t depth) {
    const auto arguments = [=] {
        return std::to_string(sourceSpace) + ", " + std::to_string(resultSpace) + ", " + std::to_string(count) +
               " colours";
    };
    // All checks come before the loop because colours are overwritten in place; a refusal midway
    // would leave the array half converted. A null array is accepted with count 0, which gives an
    // empty span.
    if (count < 0 || (count > 0 && !colors) || !ColorConversion::Known(sourceSpace) ||
        !ColorConversion::Known(resultSpace))
        return Logged(call, arguments, FILTER_ERR_PARAM);
    using Sample = std::remove_cvref_t<decltype(colors->c[0])>;
    // Each colour passes through a ColorConversion::Samples buffer, so one loop serves both
    // depths. Its length must match that of c: the first copy writes one buffer entry per entry of
    // c, and the transform writes one back per buffer entry.
    for (Color& color : std::span(colors, size_t(count))) {
        ColorConversion::Samples samples;
        std::copy(std::begin(color.c), std::end(color.c), samples.begin());
        samples = ColorConversion::Convert(sourceSpace, resultSpace, depth, samples);
        // The cast to an integer sample drops any fraction, so 127.9 would be stored as 127;
        // nothing is rounded here.
        std::transform(samples.begin(), samples.end(), std::begin(color.c),
                       [](double sample) { return Sample(sample); });
    }
    return Logged(call, arguments, FILTER_OK);
}

template <class In, class Out, class Rule>
FilterResult ColorSpaceSuite::ConvertSamples(const char* call, const In* in, Out* out, int16_t count, Rule rule) {
    const auto arguments = [count] { return std::to_string(count) + " samples"; };
    // A count of 0 succeeds even with null arrays, as std::transform then touches no element.
    if (count < 0 || (count > 0 && (!in || !out)))
        return Logged(call, arguments, FILTER_ERR_PARAM);
    // rule maps one sample at a time, so out needs room for count elements of its own type, which
    // may be wider than those of in.
    std::transform(in, in + count, out, rule);
    return Logged(call, arguments, FILTER_OK);
}

FilterResult ColorSpaceSuite::Convert8(int16_t sourceSpace, int16_t resultSpace, FilterColor8* colors, int16_t count) {
    return ConvertColors("convert8", sourceSpace, resultSpace, colors, count, 8);
}

FilterResult ColorSpaceSuite::Convert16(int16_t sourceSpace, int16_t resultSpace, FilterColor16* colors,
                                        int16_t count) {
    return ConvertColors("convert16", sourceSpace, resultSpace, colors, count, 16);
}

FilterResult ColorSpaceSuite::Convert8to16(const uint8_t* in, uint16_t* out, int16_t count) {
    return ConvertSamples("convert8to16", in, out, count, SampleDepth::EightToSixteen);
}

FilterResult ColorSpaceSuite::Convert16to8(const uint16_t* in, uint8_t* out, int16_t count) {
    return ConvertSamples("convert16to8", in, out, count, SampleDepth::SixteenToEight);
}

FilterResult ColorSpaceSuite::Convert32to8(const float* in, uint8_t* out, int16_t count) {
    return ConvertSamples("convert32to8", in, out, count, SampleDepth::FloatToEight);
}

}  // namespace FilterHost
