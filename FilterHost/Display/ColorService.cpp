#include "FilterHost/Display/ColorService.h"

#include "FilterHost/Base/SafeMemory.h"
#include "FilterHost/Documents/ColorConversion.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace FilterHost {

namespace {

std::string Components(const int16_t* components, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(components[i]);
    return text;
}

}  // namespace

ColorService::ColorService(ServiceHost& host, const HostOptions& options, HostLog& log, bool displaySeen)
    : log_(log),
      offered_(options.Offers(HostFeature::ColorPicker)),
      pickColor_(options.pickColor),
      displaySeen_(displaySeen),
      active_(*this) {
    host.AddExtension(*this);
}

void ColorService::BeginRun(FilterRecord& record, const Document&, OutputDocument&) {
    record.colorServices = offered_ ? &ServeProc : nullptr;
}

void ColorService::EndRun(FilterRecord& record) { record.colorServices = nullptr; }

// The callback has no context argument, hence the lookup of the current service. No exception may
// leave it, since the caller is plug-in code: running out of memory has its own result, and
// whatever else is thrown counts as a missing capability.
FilterResult ColorService::ServeProc(FilterColorServicesInfo* info) {
    ColorService* service = ActiveInstance<ColorService>::Current();
    if (!service)
        return FILTER_ERR_HOST_CAPABILITY;
    try {
        return service->Serve(info);
    } catch (const std::bad_alloc&) {
        return FILTER_ERR_MEMORY;
    } catch (...) {
        return FILTER_ERR_HOST_CAPABILITY;
    }
}

FilterResult ColorService::Refused(FilterResult code, const std::string& reason) const {
    log_.Problem("colorServices -> " + std::to_string(code) + ": " + reason);
    return code;
}

FilterResult ColorService::Serve(FilterColorServicesInfo* info) {
    // The checks and the conversion work on this copy, so the values used are the values checked,
    // whatever happens to the plug-in's record meanwhile.
    FilterColorServicesInfo record{};
    if (!info || !SafeMemory::Read(info, &record, sizeof record))
        return Refused(FILTER_ERR_PARAM, "no readable colour-services record");
    if (record.infoSize != int32_t(sizeof record))
        return Refused(FILTER_ERR_PARAM, "the record's infoSize is " + std::to_string(record.infoSize) + ", not " +
                                             std::to_string(sizeof record));
    if (record.selector != FILTER_COLOR_CHOOSE)
        return Refused(FILTER_ERR_HOST_CAPABILITY,
                       "selector " + std::to_string(record.selector) + " is not offered; only 0 (choose a colour) is");
    for (const int16_t space : {record.sourceSpace, record.resultSpace})
        if (!ColorConversion::Known(space))
            return Refused(FILTER_ERR_PARAM, "colour space " + std::to_string(space) + " is not one the host knows");
    // Only the components that the source space has are checked and used; the others may hold
    // anything and stay 0 in samples.
    const int32_t count = ColorConversion::Components(record.sourceSpace);
    ColorConversion::Samples samples{};
    for (int32_t i = 0; i < count; ++i) {
        const int16_t component = record.colorComponents[i];
        if (component < 0 || component > 255)
            return Refused(FILTER_ERR_PARAM, "colour component " + std::to_string(i) + " is " +
                                                 std::to_string(component) + ", outside 0..255");
        samples[size_t(i)] = component;
    }
    const auto rgb = ColorConversion::Convert(record.sourceSpace, FILTER_SPACE_RGB, 8, samples);
    const ColorChooser::Rgb initial{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
    const std::string prompt = Prompt(record.selectorParameter.pickerPrompt);
    std::optional<ColorChooser::Rgb> chosen;
    // A missing display becomes a refusal with its reason in the log; left to ServeProc, it would
    // give the same result without one.
    try {
        chosen = Answer(prompt, initial);
    } catch (const std::runtime_error& error) {
        return Refused(FILTER_ERR_HOST_CAPABILITY, error.what());
    }
    const std::string call =
        "colorServices(choose '" + prompt + "', " + Components(record.colorComponents, count) + ")";
    if (!chosen) {
        log_.Call(call + " -> " + std::to_string(FILTER_ERR_CANCEL) + ": cancelled");
        return FILTER_ERR_CANCEL;
    }
    // RGB fills three samples, so the fourth is passed as 0.
    const auto result = ColorConversion::Convert(FILTER_SPACE_RGB, record.resultSpace, 8,
                                                 {double((*chosen)[0]), double((*chosen)[1]), double((*chosen)[2]), 0});
    // All four components are written, while the log line below shows only those that the result
    // space has.
    for (size_t i = 0; i < 4; ++i)
        info->colorComponents[i] = int16_t(std::lround(result[i]));
    log_.Call(call + " -> 0: " + Components(info->colorComponents, ColorConversion::Components(record.resultSpace)));
    return FILTER_OK;
}

std::optional<ColorChooser::Rgb> ColorService::Answer(const std::string& prompt,
                                                      const ColorChooser::Rgb& initial) const {
    // An empty optional is unequal to the text, so this needs no test for a missing option.
    if (pickColor_ == "cancel")
        return std::nullopt;
    if (pickColor_) {
        unsigned red = 0, green = 0, blue = 0;
        // "10,20,30" gives 10, 20 and 30. The numbers have to be within 0..255, since the casts
        // below keep only the low eight bits.
        std::sscanf(pickColor_->c_str(), "%u,%u,%u", &red, &green, &blue);
        return ColorChooser::Rgb{uint8_t(red), uint8_t(green), uint8_t(blue)};
    }
    // Tested after --pick-color, which needs no display, and before Choose, which would accept a
    // display that the user cannot see.
    if (!displaySeen_)
        throw std::runtime_error(
            "the colour picker needs a display the user can see; DISPLAY is unset (--pick-color answers it)");
    return ColorChooser::Choose(prompt.empty() ? kUntitled : prompt, initial);
}

// The length-prefixed prompt, or "" for none or one that cannot be read.
std::string ColorService::Prompt(const uint8_t* prompt) {
    uint8_t length = 0;
    if (!prompt || !SafeMemory::Read(prompt, &length, 1))
        return {};
    // The single length byte limits the text to 255 bytes: 4, 'P', 'i', 'c', 'k' gives "Pick".
    std::string text(length, '\0');
    return SafeMemory::Read(prompt + 1, text.data(), length) ? text : std::string();
}

}  // namespace FilterHost
