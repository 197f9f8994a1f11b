#include "FilterHost/Gimp/GimpFilterRun.h"

#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionFile.h"
#include "FilterHost/Display/ColorService.h"
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Display/PrivateDisplay.h"
#include "FilterHost/Files/HostPaths.h"
#include "FilterHost/Gimp/DrawableDocument.h"
#include "FilterHost/Gimp/ProcedureNames.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/Run/RunReport.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"

#include <libgimp/gimp.h>

#include <optional>
#include <stdexcept>

namespace FilterHost {

namespace {

// The action of a settings string, checked to be for the plug-in; none for an empty string.
std::optional<ActionDescriptor> Played(const std::string& settings, const std::string& identifier) {
    if (settings.empty())
        return std::nullopt;
    try {
        ActionFile action = ActionFile::Parse(settings);
        action.RequirePlugin(identifier, "the settings string");
        return std::move(action.descriptor);
    } catch (const FormatError& error) {
        throw std::runtime_error(std::string("the settings string is not an action: ") + error.what());
    }
}

HostOptions OptionsFor(GimpFilterRun::Mode mode) {
    HostOptions options;
    options.dialog = mode == GimpFilterRun::Mode::Interactive;
    // GIMP's progress bar shows the progress, and GIMP ends the plug-in's process itself.
    options.progress = false;
    options.signalCancels = false;
    return options;
}

void ShowProgress(int32_t done, int32_t total) {
    if (total > 0)
        gimp_progress_update(double(done) / double(total));
}

}  // namespace

GimpFilterRun::GimpFilterRun(const BundleInfo& info, Mode mode, std::string settings)
    : info_(info), mode_(mode), settings_(std::move(settings)) {}

GimpFilterRun::Outcome GimpFilterRun::Run(int32_t image, int32_t drawable) {
    const HostOptions options = OptionsFor(mode_);
    std::optional<ActionDescriptor> played =
        mode_ == Mode::NonInteractive ? Played(settings_, info_.identifier) : std::nullopt;
    HostLog log;
    PrivateDisplay::Launch displayLaunch(info_.needsXDisplay, log);
    const FilterPluginMainProc entry = PluginModule::Load(info_);
    const Document input = DrawableDocument::Read(image, drawable);
    ProcedureNames::RequireMode(info_, input);

    const std::filesystem::path stateFolder = HostPaths::StateFolder(std::nullopt);
    const SessionStore store(stateFolder, info_.identifier);
    PluginHost host(entry, options, log);
    DescriptorServices descriptors(host, options, stateFolder, log, std::move(played));
    PixelServices pixels(host, options, log);
    DisplayService screen(host, options, log);
    host.Restore(store.Load(log));
    const auto display = displayLaunch.Ready();
    ColorService colors(host, options, log, !display);
    host.ShowProgressIn(ShowProgress);
    gimp_progress_init((info_.name + "...").c_str());

    const RunOutcome outcome = host.Run(input, mode_ != Mode::LastValues);
    for (const std::string& warning : outcome.warnings)
        gimp_message((info_.name + ": " + warning).c_str());
    if (outcome.result == FILTER_ERR_CANCEL)
        return Outcome::Cancelled;
    if (outcome.result != FILTER_OK)
        throw std::runtime_error(RunReport::FailureText(info_.name, outcome.stage, outcome.result, outcome.errorText));
    DrawableDocument::Write(image, drawable, outcome.output);
    gimp_progress_end();
    RunReport::SaveState(store, host.Session(), descriptors, std::nullopt, descriptors.Recorded(), info_.identifier,
                         "the filter ran and the layer is changed");
    return Outcome::Applied;
}

}  // namespace FilterHost
