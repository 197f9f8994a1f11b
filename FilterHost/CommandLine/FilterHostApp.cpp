#include "FilterHost/CommandLine/FilterHostApp.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/Stopwatch.h"
#include "FilterHost/Base/TerminalMessage.h"
#include "FilterHost/Base/UsageError.h"
#include "FilterHost/Batch/BatchCommand.h"
#include "FilterHost/Display/ColorService.h"
#include "FilterHost/Display/DisplayService.h"
#include "FilterHost/Display/PrivateDisplay.h"
#include "FilterHost/Documents/ModeConversion.h"
#include "FilterHost/Files/HostPaths.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/PluginCatalog.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/Run/PluginHost.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Suites/DescriptorServices.h"
#include "FilterHost/Suites/PixelServices.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace FilterHost {

namespace {

void Say(const std::string& message) { TerminalMessage::Say(message); }

struct NamedFile {
    std::string role;
    std::filesystem::path path;
};

// The files of a run that two of its options may name alike: any but the host's own files
// (the record and the log), which would overwrite the other; a record may replace the action
// played back, which is read before it.
bool IsHostFile(const std::string& role) { return role == "--record" || role == "--log"; }

// A file an option names (read by the run, or written by the host for itself); the inputs and
// outputs among themselves are the batch plan's to check.
bool IsOptionFile(const std::string& role) { return role != "the input" && role != "the output"; }

bool Written(const std::string& role) { return role == "the output" || IsHostFile(role); }

// Two uses of one file clash when either writes it, but for an action played and recorded again.
bool MayShare(const std::string& role, const std::string& other) {
    const auto rerecord = [](const std::string& r, const std::string& o) { return r == "--record" && o == "--play"; };
    return (!Written(role) && !Written(other)) || rerecord(role, other) || rerecord(other, role);
}

std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::absolute(path).lexically_normal() : resolved;
}

// One file by two names: the same resolved path, or two links to one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return Resolved(a) == Resolved(b) || std::filesystem::equivalent(a, b, error);
}

std::unique_ptr<HostLog> OpenLog(const HostOptions& options) {
    return options.logFile ? std::make_unique<HostLog>(*options.logFile) : std::make_unique<HostLog>();
}

}  // namespace

int FilterHostApp::Run(const std::vector<std::string>& words) {
    try {
        if (words.empty()) {
            std::fputs(CommandLine::Usage().c_str(), stderr);
            return kUsageOrFileError;
        }
        CommandLine line = CommandLine::Parse(words);
        if (line.request != CommandLine::Request::Run) {
            std::fputs(CommandLine::Answer(line.request).c_str(), stdout);
            return kDone;
        }
        return FilterHostApp(std::move(line)).Dispatch();
    } catch (const UsageError& error) {
        Say(error.what());
        std::fputs("see filterhost --help\n", stderr);
        return kUsageOrFileError;
    } catch (const std::bad_alloc&) {
        Say("out of memory");
        return kUsageOrFileError;
    } catch (const std::exception& error) {
        Say(error.what());
        return kUsageOrFileError;
    }
}

int FilterHostApp::Dispatch() {
    if (line_.command == "list")
        return List();
    if (line_.command == "about")
        return About();
    return Apply(line_.command == "apply");
}

int FilterHostApp::List() {
    const PluginCatalog catalog(HostPaths::PluginFolders(line_.pluginFolders));
    for (const std::string& problem : catalog.Problems())
        Say("skipped " + problem);
    for (const PluginCatalog::Entry& entry : catalog.Entries()) {
        const BundleInfo& info = entry.info;
        std::printf("%s\t%s\t%s\t%s\n", info.name.c_str(), info.identifier.c_str(), info.version.c_str(),
                    info.bundle.c_str());
        for (const auto& shadowed : entry.shadowed)
            std::printf("  shadowed: %s (same identifier %s)\n", shadowed.c_str(), info.identifier.c_str());
    }
    if (catalog.Entries().empty())
        Say("no plug-ins installed; searched " + catalog.SearchedFolders());
    return kDone;
}

int FilterHostApp::About() {
    const PluginCatalog catalog(HostPaths::PluginFolders(line_.pluginFolders));
    const BundleInfo info = catalog.Resolve(line_.arguments[0]);
    const FilterPluginMainProc entry = PluginModule::Load(info);
    const auto log = OpenLog(line_.options);
    PluginHost host(entry, line_.options, *log, line_.faults);
    PixelServices pixels(host, line_.options, *log);
    // No private display here: nobody could close an about box shown on it. Without a display
    // the plug-in writes its about text to standard error instead.
    return StatusOf(info.name, FILTER_SELECTOR_ABOUT, host.About(), {});
}

int FilterHostApp::Apply(bool fromMenu) {
    RunControl::InstallInterruptHandler();
    const HostOptions options = RunOptions();
    const bool batch = line_.batch.Active();
    const std::vector<BatchFile> files =
        batch ? BatchCommand::Plan({line_.arguments.begin() + 1, line_.arguments.end()}, line_.batch)
              : std::vector<BatchFile>{};
    RefuseOneFileTwice(files);
    const PluginCatalog catalog(HostPaths::PluginFolders(line_.pluginFolders));
    const BundleInfo info = catalog.Resolve(line_.arguments[0]);
    std::optional<ActionDescriptor> played = DescriptorServices::PlayFile(options, info.identifier);
    const auto log = OpenLog(options);
    RefuseDialogWithoutDisplay(options);
    // A private display, for a plug-in that draws on one, comes up while the module loads and the
    // files are read.
    PrivateDisplay::Launch displayLaunch(info.needsXDisplay && !options.noXvfb, *log);
    const Stopwatch loading;
    const FilterPluginMainProc entry = PluginModule::Load(info);
    const double loadSeconds = loading.Seconds();
    const Stopwatch reading;
    Document input;
    if (!batch) {
        input = ReadInput(line_.arguments[1]);
        // What can be known before the run: a run whose output cannot be written only costs time.
        ImageFile::RequireWritable(input, line_.arguments[2]);
    }
    const double readSeconds = reading.Seconds();

    const std::filesystem::path stateFolder = HostPaths::StateFolder(line_.stateFolder);
    const SessionStore store(stateFolder, info.identifier);
    PluginHost host(entry, options, *log, line_.faults);
    DescriptorServices descriptors(host, options, stateFolder, *log, std::move(played));
    PixelServices pixels(host, options, *log);
    DisplayService screen(host, options, *log);
    host.Restore(store.Load(*log));
    const Stopwatch displayStart;
    const auto display = displayLaunch.Ready();
    host.Stats().AddHostTime("loadPlugin", loadSeconds);
    host.Stats().AddHostTime("readFiles", readSeconds);
    host.Stats().AddHostTime("startDisplay", displayStart.Seconds());
    if (display)
        RefuseWindowsNobodySees(options);
    ColorService colors(host, options, *log, !display);
    if (batch)
        return BatchCommand(line_.options, line_.batch, {host, descriptors, store, info}, files)
            .Run(fromMenu, [this](const std::filesystem::path& path) { return ReadInput(path); });
    const RunOutcome outcome = host.Run(input, fromMenu);
    // Nothing draws any more: the private display ends while the output is written.
    if (display)
        display->Terminate();
    RunReport::SayWarnings(outcome.warnings, line_.arguments[1], info.name, TerminalMessage::Say, host.Stats());
    // The input's pixels are no longer needed: freed now, they are not held beside the output
    // and the encoded file while these are written.
    input = Document{};
    if (options.stats)
        std::fprintf(stderr, "%s\n", host.Stats().ToJson().c_str());

    int status = StatusOf(info.name, outcome.stage, outcome.result, outcome.errorText);
    if (RunControl::Interrupted())
        status = InterruptedStatus(status);
    const Stopwatch writing;
    status = WriteFiles(status, outcome.output, store, host.Session(), descriptors, info.identifier);
    host.Stats().AddHostTime("writeFiles", writing.Seconds());
    if (options.stats)
        std::fprintf(stderr, "%s\n", host.Stats().HostTimesJson().c_str());
    return status;
}

Document FilterHostApp::ReadInput(const std::filesystem::path& path) const {
    const HostOptions& options = line_.options;
    Document input = ImageFile::Read(path);
    if (options.maskFile)
        input.selection = ImageFile::ReadMask(*options.maskFile, input.width, input.height);
    if (options.resolution)
        input.resolution = *options.resolution;
    if (options.mode)
        input = ModeConversion::Convert(input, *options.mode);
    return input;
}

HostOptions FilterHostApp::RunOptions() const {
    HostOptions options = line_.options;
    if (line_.batch.Active()) {
        options.progress = false;
        options.signalCancels = false;
    }
    return options;
}

// The output image comes first, as the user's product: neither the session, the registry nor
// the recorded action, files of the host beside it, can keep it from being written. They are
// written only once the output is in place, so a run that fails leaves the state as it was.
int FilterHostApp::WriteFiles(int status, const Document& output, const SessionStore& store,
                              const SessionState& session, DescriptorServices& descriptors,
                              const std::string& identifier) const {
    const std::string& outputFile = line_.arguments[2];
    // A signal cancels the write until the output is renamed into place.
    const auto uninterrupted = [] { return !RunControl::Interrupted(); };
    const bool written = status == kDone &&
                         RunReport::Attempt([&] { ImageFile::Write(output, outputFile, uninterrupted, line_.output); });
    if (status == kDone && !written && RunControl::Interrupted())
        status = RunReport::SignalStatus(RunControl::InterruptSignal());
    if (status != kDone)
        return status;
    if (!written)
        return kUsageOrFileError;
    return RunReport::SaveState(store, session, descriptors, line_.options.recordFile, descriptors.Recorded(),
                                identifier, "the filter ran and " + outputFile + " is written");
}

// A signal before the output is in place cancels the run, whatever the plug-in answered.
int FilterHostApp::InterruptedStatus(int status) {
    const int signal = RunControl::InterruptSignal();
    if (status != kCancelled || signal != SIGINT)
        Say(std::string("interrupted by SIG") + sigabbrev_np(signal) + ": the output is not written");
    return RunReport::SignalStatus(signal);
}

// The dialog opens on the user's display: without one it is refused before a private display
// (which nobody would see) is started for the run.
void FilterHostApp::RefuseDialogWithoutDisplay(const HostOptions& options) {
    const char* display = std::getenv("DISPLAY");
    if (options.dialog && !(display && *display))
        throw UsageError("--dialog needs a display the user can see; DISPLAY is unset");
}

// A private display lets the plug-in draw, but nobody sees its windows: a run that would open
// an alert panel there would wait for ever, so it is refused before it starts.
void FilterHostApp::RefuseWindowsNobodySees(const HostOptions& options) {
    if (!options.Offers(HostFeature::ErrorString))
        throw UsageError(
            "--without error-string needs a display the user can see (the plug-in then "
            "shows its errors in alert panels); DISPLAY is unset");
}

// Before anything is read or written: no file of the run named twice where one use would
// overwrite the other.
void FilterHostApp::RefuseOneFileTwice(const std::vector<BatchFile>& batch) const {
    const HostOptions& options = line_.options;
    std::vector<NamedFile> files;
    if (batch.empty())
        files = {{"the input", line_.arguments[1]}, {"the output", line_.arguments[2]}};
    for (const BatchFile& file : batch)
        files.insert(files.end(), {{"the input", file.input}, {"the output", file.output}});
    for (const auto& [role, path] : {std::pair{"--play", options.playFile}, std::pair{"--mask", options.maskFile},
                                     std::pair{"--record", options.recordFile}, std::pair{"--log", options.logFile}})
        if (path)
            files.push_back({role, *path});
    // Each file an option names is compared with every other file (an output that replaces the
    // mask mid-batch, say): a batch of many inputs is not compared pair by pair.
    for (size_t own = 0; own < files.size(); ++own) {
        if (!IsOptionFile(files[own].role))
            continue;
        for (size_t other = 0; other < files.size(); ++other) {
            const bool pairSeen = IsOptionFile(files[other].role) && other > own;
            if (other == own || pairSeen)
                continue;
            const NamedFile* earlier = &files[std::min(own, other)];
            const NamedFile* later = &files[std::max(own, other)];
            if (!MayShare(earlier->role, later->role) && SameFile(earlier->path, later->path))
                throw UsageError(later->role + " " + later->path.string() + " is the same file as " + earlier->role +
                                 " " + earlier->path.string() + "; give each its own path");
        }
    }
}

int FilterHostApp::StatusOf(const std::string& plugin, int16_t stage, FilterResult result,
                            const std::string& errorText) {
    if (result == FILTER_OK)
        return kDone;
    Say(RunReport::FailureText(plugin, stage, result, errorText));
    return result == FILTER_ERR_CANCEL ? kCancelled : kPluginError;
}

}  // namespace FilterHost
