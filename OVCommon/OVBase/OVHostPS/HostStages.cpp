// The stage operations of the host object: what each selector does with the parameter set,
// its stores and the dialog, around the filter run.

#include "OVHostPS/Host.h"
#include "OVHostPS/Memory/HandleMemory.h"
#include "OVHostPS/Parameters.h"
#include "OVHostPS/Persistence/ActionDescriptorIO.h"
#include "OVHostPS/Persistence/ParameterBlock.h"
#include "OVHostPS/Persistence/PreferencesIO.h"
#include "OVHostPS/Persistence/RegistryDescriptorIO.h"
#include "OVHostPS/Pixels/TileGrid.h"

#include <algorithm>

namespace OV::Host::PS {

Host::StageParameters Host::GetParameters(bool create) {
    const FilterHandleProcs* procs = filterRecord->handleProcs;
    bool isNew = false;
    if (!dataSlot || *dataSlot == 0) {
        if (!create || !dataSlot)
            Fail(FILTER_ERR_BAD_PARAMETERS);
        const FilterHandle made = NewHandleOf(procs, 1);
        if (!made)
            Fail(FILTER_ERR_MEMORY);
        *dataSlot = reinterpret_cast<intptr_t>(made);
        isNew = true;
    }
    const auto handle = reinterpret_cast<FilterHandle>(*dataSlot);
    // A handle that lost its byte (a host restoring a damaged one) cannot hold the flag.
    char* flag = GetHandleSizeOf(procs, handle) >= 1 ? LockHandleOf(procs, handle, true) : nullptr;
    if (!flag)
        Fail(FILTER_ERR_MEMORY);
    if (isNew)
        *flag = 1;
    if (!parameters)
        parameters = NewParameters();
    DefineParameters(*parameters);
    ParameterBlock::ReadParameterBlock(*parameters, *filterRecord);
    return StageParameters{*parameters, *reinterpret_cast<uint8_t*>(flag)};
}

void Host::DoParameters() {
    const StageParameters stage = GetParameters(true);
    stage.set.entries.clear();
    stage.dialogRequest = 1;
    DefineParameters(stage.set);
}

void Host::DoPrepare() {
    GetParameters(true);
    filterRecord->bufferSpace = 0;
    const Rect rect = GetFilterRect();
    int32_t width = std::clamp(rect.Width(), 0, TileGrid::kDefaultTileSize);
    int32_t height = std::clamp(rect.Height(), 0, TileGrid::kDefaultTileSize);
    TileSize(rect, width, height);
    const int64_t planes = int64_t(filterRecord->planes) + (filterRecord->maskData ? 1 : 0);
    const int64_t wanted = 2 * int64_t(width) * int64_t(height) * planes;
    if (wanted < filterRecord->maxSpace)
        filterRecord->maxSpace = int32_t(std::max<int64_t>(wanted, 0));
}

void Host::DoStart() {
    ResetRequests(false);
    const StageParameters stage = GetParameters(false);
    LoadLastUsed(stage.set);
    const std::unique_ptr<Parameters> backup = CloneParameters(stage.set);
    bool show = false;
    const FilterResult played =
        ActionDescriptorIO::ReadActionDescriptor(stage.set, *filterRecord, stage.dialogRequest != 0, show);
    if (played != FILTER_OK || !show) {
        stage.dialogRequest = 0;
        RunFilter(stage.set);
    } else {
        const bool confirmed = ShowDialogInHost(stage.set);
        stage.dialogRequest = 0;
        if (confirmed) {
            RunFilter(stage.set);
        } else {
            parameters = CloneParameters(*backup);
            SetResult(FILTER_ERR_CANCEL);
        }
    }
    // The block carries this run's settings to the finish stage, which records and saves
    // them: without it, finish would save the defaults, so a block the host cannot take fails
    // the stage (unless it already failed).
    const FilterResult written = ParameterBlock::WriteParameterBlock(*parameters, *filterRecord);
    if (written != FILTER_OK && result && *result == FILTER_OK)
        SetResult(written);
}

void Host::DoContinue() {
    SetInRect({});
    SetOutRect({});
    SetMaskRect({});
}

void Host::DoFinish() {
    const StageParameters stage = GetParameters(false);
    ActionDescriptorIO::WriteActionDescriptor(stage.set, *filterRecord);
    SaveLastUsed(stage.set);
}

// The registry under the plug-in's name, else the preferences of its bundle.
void Host::LoadLastUsed(Parameters& set) {
    bool suitesMissing = true;
    const FilterResult status =
        RegistryDescriptorIO::ReadRegistryDescriptor(set, basicSuite, pluginName, suitesMissing);
    if (status == FILTER_OK || !suitesMissing)
        return;
    if (const auto identifier = BundleIdentifier())
        PreferencesIO::ReadPreferences(set, *identifier);
}

void Host::SaveLastUsed(const Parameters& set) {
    bool suitesMissing = true;
    const FilterResult status =
        RegistryDescriptorIO::WriteRegistryDescriptor(set, basicSuite, pluginName, suitesMissing);
    if (status == FILTER_OK || !suitesMissing)
        return;
    if (const auto identifier = BundleIdentifier())
        PreferencesIO::WritePreferences(set, *identifier);
}

// The dialog with the host's watch cursor suspended; in-dialog mode and the cursor are put back
// however the dialog ends.
bool Host::ShowDialogInHost(Parameters& set) {
    inDialog = true;
    SetWatchCursor(true);
    try {
        const bool confirmed = ShowDialog(set);
        DialogClosed();
        EndDialog();
        return confirmed;
    } catch (...) {
        EndDialog();
        throw;
    }
}

void Host::EndDialog() {
    SetWatchCursor(false);
    inDialog = false;
}

void Host::SetWatchCursor(bool suspended) {
    const FilterPropertyProcs* procs = filterRecord->propertyProcs;
    if (!procs || !procs->setPropertyProc)
        return;
    HostLock::Scope lock(&hostLock);
    procs->setPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_WATCH, 0, suspended ? 1 : 0, nullptr);
}

}  // namespace OV::Host::PS
