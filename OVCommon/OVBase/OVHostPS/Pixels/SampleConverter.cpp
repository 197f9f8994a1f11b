#include "OVHostPS/Pixels/SampleConverter.h"

#include "OVHostPS/HostLock.h"
#include "OVHostPS/ImageModes.h"
#include "OVHostPS/UserError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace OV::Host::PS {

namespace {

uint16_t EightToSixteen(uint8_t v) { return uint16_t(uint32_t(v) * FILTER_SAMPLE16_MAX / 255); }

uint8_t SixteenToEight(uint16_t v) {
    return v <= FILTER_SAMPLE16_MAX ? uint8_t(uint32_t(v) * 255 / FILTER_SAMPLE16_MAX) : 255;
}

// NaN is outside every range the host knows; it becomes 0 like other values below range.
uint8_t FloatToEight(float x) {
    // The negated test is what catches NaN, for which x < 0.0f would be false; casting NaN to an
    // integer is undefined.
    if (!(x >= 0.0f))
        return 0;
    // Clamping before the cast keeps the product within a byte. Between the limits the cast
    // truncates, so 0.5 becomes 127.
    if (x > 1.0f)
        return 255;
    return uint8_t(x * 255.0f);
}

// Maps 0 to 0.0 and 255 to exactly 1.0.
float EightToFloat(uint8_t v) { return float(v) / 255.0f; }

// Gives 1, 2 and 4 bytes for depths 8, 16 and 32.
int32_t BytesPerSample(int32_t depth) { return depth / 8; }

// The stand-in formulas: RGB to gray weighted 3:6:1, gray to RGB by repetition. Returns false
// for pairs they do not cover.
template <class Sample, class Wide>
bool ConvertColorByFormula(const Sample* in, int32_t fromMode, Sample* out, int32_t toMode, int32_t width,
                           int32_t channels) {
    // The choice rests on colour spaces rather than modes, and is made before anything is written,
    // so a false return leaves out untouched.
    const int32_t fromSpace = ImageModes::ColorSpace(fromMode);
    const int32_t toSpace = ImageModes::ColorSpace(toMode);
    const bool rgbToGray = fromSpace == FILTER_SPACE_RGB && toSpace == FILTER_SPACE_GRAY;
    const bool grayToRgb = fromSpace == FILTER_SPACE_GRAY && toSpace == FILTER_SPACE_RGB;
    if (!rgbToGray && !grayToRgb)
        return false;
    const int32_t fromColors = rgbToGray ? 3 : 1;
    const int32_t toColors = rgbToGray ? 1 : 3;
    // Channels after the colours, such as transparency. Four channels of RGB give one extra, so
    // each pixel reads 4 samples and writes 2 when going to gray.
    const int32_t extras = channels - fromColors;
    for (int32_t x = 0; x < width; ++x) {
        // The weights add up to 10, so white stays white. Wide holds the sum, which can reach
        // 327680 at 16 bits. An RGB pixel of 100, 200, 50 gives (300 + 1200 + 50) / 10 = 155.
        if (rgbToGray)
            out[0] = Sample((Wide(3) * in[0] + Wide(6) * in[1] + Wide(in[2])) / Wide(10));
        else
            out[0] = out[1] = out[2] = in[0];
        // For gray to RGB the output runs ahead of the input, so in and out must not overlap:
        // these extras would be overwritten before being read.
        std::copy(in + fromColors, in + fromColors + extras, out + toColors);
        in += channels;
        out += toColors + extras;
    }
    return true;
}

// Names are used for error text; any space without a case of its own reads as multichannel.
const char* SpaceName(int32_t space) {
    switch (space) {
    case FILTER_SPACE_RGB:
        return "RGB";
    case FILTER_SPACE_HSB:
        return "HSB";
    case FILTER_SPACE_CMYK:
        return "CMYK";
    case FILTER_SPACE_LAB:
        return "Lab";
    case FILTER_SPACE_GRAY:
        return "gray";
    case FILTER_SPACE_HSL:
        return "HSL";
    default:
        return "multichannel";
    }
}

[[noreturn]] void FailConversion(int32_t fromMode, int32_t toMode, const char* reason) {
    throw UserError(std::string("Cannot convert ") + SpaceName(ImageModes::ColorSpace(fromMode)) + " pixels to " +
                    SpaceName(ImageModes::ColorSpace(toMode)) + ": " + reason);
}

// The formulas where no suite conversion is offered: other pairs cannot be converted.
template <class Sample, class Wide>
void ConvertColorByFormulaOrFail(const Sample* in, int32_t fromMode, Sample* out, int32_t toMode, int32_t width,
                                 int32_t channels) {
    // The pair is rejected before the first pixel, so this exception leaves the output row as it
    // was.
    if (!ConvertColorByFormula<Sample, Wide>(in, fromMode, out, toMode, width, channels))
        FailConversion(fromMode, toMode, "the host offers no colour conversion");
}

}  // namespace

// Keeps both pointers without owning them, so they must outlive the converter. A null suite
// selects the formulas throughout.
SampleConverter::SampleConverter(const FilterColorSpaceSuite* suite, HostLock* lock) : suite_(suite), lock_(lock) {}

// Splits count into batches of at most kBatch, because the suite takes a 16-bit count: 70000
// samples go as 32000, 32000 and 6000. suiteCall is a pointer to a suite member, so one loop
// serves each depth pair and can also test whether that member is null.
template <class In, class Out, class Call, class Formula>
void SampleConverter::ConvertSamples(const In* in, Out* out, size_t count, Call suiteCall, Formula formula) {
    for (size_t done = 0; done < count;) {
        const size_t batch = std::min(kBatch, count - done);
        bool converted = false;
        if (suite_ && suite_->*suiteCall) {
            HostLock::Scope lock(lock_);
            converted = (suite_->*suiteCall)(in + done, out + done, int16_t(batch)) == FILTER_OK;
        }
        // The formula redoes the whole batch from in, replacing whatever a failed suite call left
        // in out. Later batches try the suite again.
        if (!converted)
            std::transform(in + done, in + done + batch, out + done, formula);
        done += batch;
    }
}

// Counts samples, not pixels, so callers multiply width by channels. Equal depths are a plain byte
// copy, for which memmove permits overlapping rows.
void SampleConverter::ConvertDepth(const void* in, int32_t fromDepth, void* out, int32_t toDepth, size_t count) {
    if (fromDepth == toDepth) {
        std::memmove(out, in, count * size_t(BytesPerSample(fromDepth)));
    } else if (fromDepth == 8 && toDepth == 16) {
        ConvertSamples(static_cast<const uint8_t*>(in), static_cast<uint16_t*>(out), count,
                       &FilterColorSpaceSuite::convert8to16, EightToSixteen);
    } else if (fromDepth == 16 && toDepth == 8) {
        ConvertSamples(static_cast<const uint16_t*>(in), static_cast<uint8_t*>(out), count,
                       &FilterColorSpaceSuite::convert16to8, SixteenToEight);
    } else if (fromDepth == 32 && toDepth == 8) {
        ConvertSamples(static_cast<const float*>(in), static_cast<uint8_t*>(out), count,
                       &FilterColorSpaceSuite::convert32to8, FloatToEight);
    } else if (fromDepth == 8 && toDepth == 32) {
        // Widening 8 bits to float uses the formula directly, with no suite call and no lock.
        const auto* from = static_cast<const uint8_t*>(in);
        std::transform(from, from + count, static_cast<float*>(out), EightToFloat);
    }
}

// These specialisations pick the scratch vector and suite entry by colour type. They must stay
// above the templates that use them, since a specialisation has to be declared before its first
// use.
template <>
std::vector<FilterColor8>& SampleConverter::Records() {
    return colors8_;
}

template <>
std::vector<FilterColor16>& SampleConverter::Records() {
    return colors16_;
}

template <>
SampleConverter::ColorProcedure<FilterColor8> SampleConverter::SuiteProcedure() const {
    return suite_ ? suite_->convert8 : nullptr;
}

template <>
SampleConverter::ColorProcedure<FilterColor16> SampleConverter::SuiteProcedure() const {
    return suite_ ? suite_->convert16 : nullptr;
}

// Packs the colour channels of a batch into the suite's colour records, converts those in place,
// then writes them back with the extras copied from the source pixel.
template <class Color, class Sample>
void SampleConverter::ConvertColorBySuite(ColorProcedure<Color> convert, const Sample* in, int32_t fromMode,
                                          Sample* out, int32_t toMode, int32_t width, int32_t channels) {
    // At most 4 samples per pixel pass through a record; channels beyond that count as extras.
    const int32_t fromColors = std::min(ImageModes::ColorChannels(fromMode, 0), 4);
    const int32_t toColors = std::min(ImageModes::ColorChannels(toMode, 0), 4);
    const int32_t extras = channels - fromColors;
    const auto fromSpace = int16_t(ImageModes::ColorSpace(fromMode));
    const auto toSpace = int16_t(ImageModes::ColorSpace(toMode));
    std::vector<Color>& colors = Records<Color>();
    // A row of 40000 pixels takes two passes, of 32000 and 8000, which keeps the count within
    // int16_t.
    for (int32_t first = 0; first < width; first += int32_t(kBatch)) {
        const int32_t count = std::min(width - first, int32_t(kBatch));
        const Sample* from = in + size_t(first) * size_t(channels);
        Sample* to = out + size_t(first) * size_t(toColors + extras);
        // Resets each record, so components the source space does not fill are zero rather than
        // left from an earlier batch.
        colors.assign(size_t(count), Color{});
        for (int32_t x = 0; x < count; ++x)
            std::copy(from + size_t(x) * size_t(channels), from + size_t(x) * size_t(channels) + fromColors,
                      colors[size_t(x)].c);
        FilterResult status;
        {
            HostLock::Scope lock(lock_);
            status = convert(fromSpace, toSpace, colors.data(), int16_t(count));
        }
        // The formula starts again from the untouched source samples, not from the records the
        // failed call may have changed. If it throws, earlier batches of the row have already been
        // written.
        if (status != FILTER_OK) {
            if (!ConvertColorByFormula<Sample, uint32_t>(from, fromMode, to, toMode, count, channels))
                FailConversion(fromMode, toMode, "the host's colour conversion failed");
            continue;
        }
        for (int32_t x = 0; x < count; ++x) {
            const Sample* pixel = from + size_t(x) * size_t(channels);
            Sample* target = to + size_t(x) * size_t(toColors + extras);
            std::copy(colors[size_t(x)].c, colors[size_t(x)].c + toColors, target);
            std::copy(pixel + fromColors, pixel + channels, target + toColors);
        }
    }
}

template <class Color, class Sample>
void SampleConverter::ConvertColorAt(const void* in, int32_t fromMode, void* out, int32_t toMode, int32_t width,
                                     int32_t channels) {
    const auto* from = static_cast<const Sample*>(in);
    auto* to = static_cast<Sample*>(out);
    if (const ColorProcedure<Color> convert = SuiteProcedure<Color>())
        ConvertColorBySuite<Color>(convert, from, fromMode, to, toMode, width, channels);
    else
        ConvertColorByFormulaOrFail<Sample, uint32_t>(from, fromMode, to, toMode, width, channels);
}

// Float pixels have no suite route and use the formulas alone, with float as the wide type so the
// weighted sum keeps its fraction.
void SampleConverter::ConvertColor(const void* in, int32_t fromMode, void* out, int32_t toMode, int32_t depth,
                                   int32_t width, int32_t channels) {
    if (depth == 8)
        ConvertColorAt<FilterColor8, uint8_t>(in, fromMode, out, toMode, width, channels);
    else if (depth == 16)
        ConvertColorAt<FilterColor16, uint16_t>(in, fromMode, out, toMode, width, channels);
    else if (depth == 32)
        ConvertColorByFormulaOrFail<float, float>(static_cast<const float*>(in), fromMode, static_cast<float*>(out),
                                                  toMode, width, channels);
}

void SampleConverter::ConvertRow(const void* in, int32_t fromMode, int32_t fromDepth, void* out, int32_t toMode,
                                 int32_t toDepth, int32_t width, int32_t channels) {
    // Modes sharing a colour space need no colour step, so extras and colours alike are treated as
    // one run of samples.
    if (ImageModes::ColorSpace(fromMode) == ImageModes::ColorSpace(toMode))
        return ConvertDepth(in, fromDepth, out, toDepth, size_t(width) * size_t(channels));
    if (fromDepth == toDepth)
        return ConvertColor(in, fromMode, out, toMode, fromDepth, width, channels);
    // Channels per pixel after the colour step: RGB with one extra going to gray is 4 - 3 + 1 = 2.
    const int32_t converted = channels - ImageModes::ColorChannels(fromMode, 0) + ImageModes::ColorChannels(toMode, 0);
    // Narrowing comes last, so colour is computed at the finer depth. The scratch row holds
    // converted pixels: 100 pixels of 16-bit RGB with one extra, going to 8-bit gray, need 100 * 2
    // * 2 = 400 bytes.
    if (toDepth < fromDepth) {
        intermediate_.resize(size_t(width) * size_t(converted) * size_t(BytesPerSample(fromDepth)));
        ConvertColor(in, fromMode, intermediate_.data(), toMode, fromDepth, width, channels);
        ConvertDepth(intermediate_.data(), fromDepth, out, toDepth, size_t(width) * size_t(converted));
    } else {
        // Widening comes first, so the scratch row still has the source's channel count: the same
        // 100 pixels going from 8 to 16 bits need 100 * 4 * 2 = 800 bytes.
        intermediate_.resize(size_t(width) * size_t(channels) * size_t(BytesPerSample(toDepth)));
        ConvertDepth(in, fromDepth, intermediate_.data(), toDepth, size_t(width) * size_t(channels));
        ConvertColor(intermediate_.data(), fromMode, out, toMode, toDepth, width, channels);
    }
}

}  // namespace OV::Host::PS
