#pragma once

#include "FilterAPI/FilterServices.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Display/ColorChooser.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/Suites/HostExtension.h"
#include "FilterHost/Suites/ServiceHost.h"

#include <optional>
#include <string>

namespace FilterHost {

// The colour-services callback (gone with `--without color-picker`): choosing a colour, in
// any of the host's colour spaces, with GTK's colour chooser titled with the plug-in's prompt;
// `--pick-color R,G,B` answers with that colour without showing anything, `--pick-color cancel`
// as a picker the user cancelled. A cancelled picker answers FILTER_ERR_CANCEL. A record that
// is not one (its size, an unknown space, a component outside 0..255) is refused with
// FILTER_ERR_PARAM, converting colours (selector 1) with FILTER_ERR_HOST_CAPABILITY, and so is
// showing the chooser on a display nobody sees (the host's private one). Constructing it joins
// host's runs; it must live as long as host runs plug-ins.
class ColorService : public HostExtension {
public:
    ColorService(ServiceHost& host, const HostOptions& options, HostLog& log, bool displaySeen);

    void BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) override;
    void EndRun(FilterRecord& record) override;

    FilterResult Serve(FilterColorServicesInfo* info);

    static constexpr const char* kUntitled = "Color";

private:
    static FilterResult ServeProc(FilterColorServicesInfo* info);
    // The colour the user (or --pick-color) chose, or none for a cancel.
    std::optional<ColorChooser::Rgb> Answer(const std::string& prompt, const ColorChooser::Rgb& initial) const;
    static std::string Prompt(const uint8_t* prompt);
    FilterResult Refused(FilterResult code, const std::string& reason) const;

    HostLog& log_;
    bool offered_;
    std::optional<std::string> pickColor_;
    bool displaySeen_;
    ActiveInstance<ColorService> active_;
};

}  // namespace FilterHost
