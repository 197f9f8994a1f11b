#include "FilterHost/Suites/DescriptorServices.h"

#include "FilterHost/Base/FileError.h"
#include "FilterHost/Descriptors/ActionFile.h"
#include "FilterHost/Descriptors/DescriptorCodec.h"

namespace FilterHost {

DescriptorServices::DescriptorServices(ServiceHost& host, const HostOptions& options,
                                       const std::filesystem::path& stateFolder, HostLog& log,
                                       std::optional<ActionDescriptor> played)
    : log_(log),
      offersDescriptors_(options.Offers(HostFeature::Descriptors)),
      dialog_(options.dialog),
      played_(played           ? std::move(played)
              : options.dialog ? std::nullopt
                               : std::optional(ActionDescriptor{})),
      handles_(host.Handles(), options.Offers(HostFeature::HandleProcs)),
      procs_(handles_, log),
      descriptorSuite_(handles_, log),
      referenceSuite_(log),
      controlSuite_(descriptorSuite_, referenceSuite_, log) {
    SuiteTable& suites = host.Suites();
    if (offersDescriptors_) {
        suites.Register(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION,
                        ActionDescriptorSuite::Table());
        suites.Register(FILTER_ACTION_REFERENCE_SUITE, FILTER_ACTION_REFERENCE_VERSION, ActionReferenceSuite::Table());
        suites.Register(FILTER_ACTION_CONTROL_SUITE, FILTER_ACTION_CONTROL_VERSION, ActionControlSuite::Table());
    }
    if (options.Offers(HostFeature::Registry)) {
        registry_.emplace(stateFolder, log);
        registrySuite_.emplace(*registry_, descriptorSuite_, log);
        suites.Register(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION,
                        DescriptorRegistrySuite::Table());
    }
    host.AddExtension(*this);
}

std::optional<ActionDescriptor> DescriptorServices::PlayFile(const HostOptions& options,
                                                             const std::string& identifier) {
    if (!options.playFile)
        return std::nullopt;
    ActionFile action = ActionFile::Read(*options.playFile);
    action.RequirePlugin(identifier, *options.playFile);
    return std::move(action.descriptor);
}

void DescriptorServices::BeginRun(FilterRecord& record, const Document& input, OutputDocument&) {
    recorded_.reset();
    controlSuite_.SetResolution(input.resolution);
    activeProcs_.emplace(procs_);
    activeDescriptors_.emplace(descriptorSuite_);
    activeReferences_.emplace(referenceSuite_);
    activeControl_.emplace(controlSuite_);
    if (registrySuite_)
        activeRegistry_.emplace(*registrySuite_);
    if (!offersDescriptors_)
        return;
    const FilterHandle played = played_ ? handles_.Lend(DescriptorCodec::Encode(*played_)) : nullptr;
    procs_.SetPlayed(played);
    parameters_ = {FILTER_DESCRIPTOR_PARAMETERS_VERSION,
                   int16_t(dialog_ ? FILTER_DIALOG_REQUIRED : FILTER_DIALOG_OPTIONAL),
                   FILTER_DIALOG_OPTIONAL,
                   played,
                   procs_.WriteProcs(),
                   procs_.ReadProcs()};
    record.descriptorParameters = &parameters_;
}

void DescriptorServices::EndRun(FilterRecord& record) {
    if (record.descriptorParameters == &parameters_)
        TakeRecorded();
    record.descriptorParameters = nullptr;
    for (const auto& problems : {procs_.EndRun(), descriptorSuite_.EndRun(), referenceSuite_.EndRun()})
        for (const std::string& problem : problems)
            log_.Problem("after the run: " + problem);
    activeRegistry_.reset();
    activeControl_.reset();
    activeReferences_.reset();
    activeDescriptors_.reset();
    activeProcs_.reset();
}

// The handle left in the descriptor parameters is the recorded descriptor when the write
// procedures made it; either way the host disposes of it.
void DescriptorServices::TakeRecorded() {
    const FilterHandle handle = parameters_.descriptor;
    parameters_.descriptor = nullptr;
    if (!handle)
        return;
    if (procs_.MadeByClose(handle)) {
        std::string why;
        if (const auto bytes = handles_.Read(handle))
            recorded_ = DescriptorCodec::Decode(*bytes, why);
        if (!recorded_)
            log_.Problem("the recorded descriptor cannot be read (" + why + ")");
    }
    handles_.LetGo(handle);
    handles_.Dispose(handle);
}

void DescriptorServices::CommitRegistry() {
    if (registry_)
        registry_->Commit();
}

void DescriptorServices::WriteRecorded(const std::filesystem::path& file, const std::string& identifier,
                                       const std::optional<ActionDescriptor>& recorded) {
    if (!recorded)
        throw FileError(file.string() + ": not written, the plug-in recorded no descriptor");
    ActionFile{identifier, *recorded}.Write(file);
}

}  // namespace FilterHost
