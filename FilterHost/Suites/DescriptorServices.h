#pragma once

#include "FilterAPI/FilterDescriptors.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Base/HostLog.h"
#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/Descriptors/DescriptorProcs.h"
#include "FilterHost/Descriptors/DescriptorRegistry.h"
#include "FilterHost/Services/HostOptions.h"
#include "FilterHost/Services/PluginHandles.h"
#include "FilterHost/Suites/ActionControlSuite.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"
#include "FilterHost/Suites/ActionReferenceSuite.h"
#include "FilterHost/Suites/DescriptorRegistrySuite.h"
#include "FilterHost/Suites/HostExtension.h"
#include "FilterHost/Suites/ServiceHost.h"

#include <filesystem>
#include <optional>
#include <string>

namespace FilterHost {

// Scripting for a plug-in host: the descriptor parameters of the filter record with their
// read and write procedures, the action descriptor, control and reference suites (unless
// `--without descriptors`) and the descriptor registry suite over registry.json of the state
// folder (unless `--without registry`).
//
// Playback: the descriptor given (an action file's), else without the dialog an empty one, so
// the plug-in runs with its stored settings; with the dialog and no descriptor, none. The play
// information asks for the dialog exactly when the dialog is asked for.
class DescriptorServices : public HostExtension {
public:
    DescriptorServices(ServiceHost& host, const HostOptions& options, const std::filesystem::path& stateFolder,
                       HostLog& log, std::optional<ActionDescriptor> played = std::nullopt);
    DescriptorServices(const DescriptorServices&) = delete;
    DescriptorServices& operator=(const DescriptorServices&) = delete;

    // The descriptor of the `--play` file, checked to be for the plug-in with identifier; none
    // without --play. Throws FileError saying what is wrong and where.
    static std::optional<ActionDescriptor> PlayFile(const HostOptions& options, const std::string& identifier);

    void BeginRun(FilterRecord& record, const Document& input, OutputDocument& output) override;
    void EndRun(FilterRecord& record) override;

    // The descriptor the plug-in left in the descriptor parameters in the last run, if any.
    const std::optional<ActionDescriptor>& Recorded() const { return recorded_; }
    // Writes this run's changes of persistent registry entries to registry.json; throws
    // FileError when they cannot be.
    void CommitRegistry();
    // Writes recorded as an action file for identifier; throws FileError when there is none or
    // the file cannot be written.
    static void WriteRecorded(const std::filesystem::path& file, const std::string& identifier,
                              const std::optional<ActionDescriptor>& recorded);

private:
    void TakeRecorded();

    HostLog& log_;
    bool offersDescriptors_;
    bool dialog_;
    std::optional<ActionDescriptor> played_;
    std::optional<ActionDescriptor> recorded_;
    PluginHandles handles_;
    DescriptorProcs procs_;
    ActionDescriptorSuite descriptorSuite_;
    ActionReferenceSuite referenceSuite_;
    ActionControlSuite controlSuite_;
    std::optional<DescriptorRegistry> registry_;
    std::optional<DescriptorRegistrySuite> registrySuite_;
    FilterDescriptorParameters parameters_{};

    // Current for the callbacks while a run lasts.
    std::optional<ActiveInstance<DescriptorProcs>> activeProcs_;
    std::optional<ActiveInstance<ActionDescriptorSuite>> activeDescriptors_;
    std::optional<ActiveInstance<ActionReferenceSuite>> activeReferences_;
    std::optional<ActiveInstance<ActionControlSuite>> activeControl_;
    std::optional<ActiveInstance<DescriptorRegistrySuite>> activeRegistry_;
};

}  // namespace FilterHost
