#include "OVHostPS/Host.h"

#include "OVHostPS/CurrentCall.h"
#include "OVHostPS/FailureReport.h"
#include "OVHostPS/ImageModes.h"
#include "OVHostPS/Interrupted.h"
#include "OVHostPS/Memory/HandleMemory.h"
#include "OVHostPS/Parameters.h"
#include "OVHostPS/Pixels/ImageBuffer.h"
#include "OVHostSystem/Alert.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace OV::Host::PS {

namespace {

constexpr size_t kErrorStringLength = 255;
// The first record version that has the warning callback.
constexpr int32_t kWarningRecordVersion = 2;

}  // namespace

Host::Host() : poolStorage(nullptr, hostLock, nullptr) {}

// The set goes while the Host it was built with is still whole. The suites are released in this
// body because ReleaseSuite takes hostLock, which is the last member declared and therefore the
// first one destroyed.
Host::~Host() {
    memoryPool.PoolReset();
    poolStorage.Release();
    parameters.reset();
    if (channelPorts)
        ReleaseSuite(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION);
    if (colorSpace)
        ReleaseSuite(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION);
}

// ---- Default virtual operations ----

void Host::DoAbout() {}

bool Host::HasChannelPorts() { return channelPorts != nullptr; }

std::unique_ptr<Parameters> Host::NewParameters() { return std::make_unique<Parameters>(this); }

std::unique_ptr<Parameters> Host::CloneParameters(const Parameters& set) { return std::make_unique<Parameters>(set); }

void Host::DialogClosed() {}

std::pair<double, double> Host::PrepareRender(Parameters&, const Rect&) { return {0.0, 0.0}; }

void Host::PrepareRenderLate(Parameters&, const Rect&, std::pair<double, double>) {}

// Prepares for the output rectangle alone, then renders it. RunFilter does not come this way: it
// prepares once for the whole filter rectangle and calls Render for each pass, so overridden
// prepare steps must cope with either area.
void Host::RenderArea(Parameters& set, ImageBuffer& in, ImageBuffer& out, ImageBuffer& mask, ImageBuffer* extras) {
    const Rect area = out.GetRect();
    PrepareRenderLate(set, area, PrepareRender(set, area));
    Render(set, in, out, mask, extras);
}

Rect Host::InputRect(Parameters&, const Rect& tile, const Rect&, std::vector<ExtraInput>&) { return tile; }

Rect Host::MaskRect(Parameters&, const Rect& tile, const Rect&) { return tile; }

bool Host::SupportsHighDepth() { return true; }
bool Host::SupportsGray() { return false; }
bool Host::SupportsCMYK() { return false; }
bool Host::SupportsHSL() { return false; }
bool Host::SupportsHSB() { return false; }
bool Host::SupportsDuotone() { return false; }
bool Host::SupportsLab() { return false; }
bool Host::AcceptsMode(int32_t) { return false; }
bool Host::RenderPerPlane() { return false; }
bool Host::WantsTransparency() { return false; }
bool Host::WantsPlanar() { return false; }
bool Host::SupportsTiling() { return true; }
bool Host::PreviewUsesMask() { return true; }
bool Host::RenderUsesMask() { return false; }
bool Host::NoOutput() { return false; }
bool Host::HasDependentParams() { return false; }
void Host::UpdateDependentParams(Parameters&, uint64_t) {}

// Picks the mode the effect computes in for a document of the given mode. An accepted or
// multichannel mode stays as it is. When the input ends up in a mode other than the document's,
// RunPass renders into a private buffer and writes that back.
int32_t Host::WorkingMode(int32_t mode) {
    if (AcceptsMode(mode) || mode == FILTER_MODE_MULTICHANNEL || mode == FILTER_MODE_DEEP_MULTICHANNEL)
        return mode;
    const int32_t rgb = FILTER_MODE_RGB;
    const int32_t rgb48 = FILTER_MODE_RGB48;
    // With the default answers LAB48 becomes RGB48 and CMYK becomes RGB. Duotone tries gray first,
    // so DUOTONE16 becomes GRAY16 where gray is supported but duotone is not.
    if (SupportsHighDepth() || !ImageModes::IsHighDepth(mode)) {
        switch (mode) {
        case FILTER_MODE_GRAY:
            return SupportsGray() ? mode : rgb;
        case FILTER_MODE_CMYK:
            return SupportsCMYK() ? mode : rgb;
        case FILTER_MODE_HSL:
            return SupportsHSL() ? mode : rgb;
        case FILTER_MODE_HSB:
            return SupportsHSB() ? mode : rgb;
        case FILTER_MODE_DUOTONE:
            return SupportsDuotone() ? mode : SupportsGray() ? FILTER_MODE_GRAY : rgb;
        case FILTER_MODE_LAB:
            return SupportsLab() ? mode : rgb;
        case FILTER_MODE_GRAY16:
            return SupportsGray() ? mode : rgb48;
        case FILTER_MODE_LAB48:
            return SupportsLab() ? mode : rgb48;
        case FILTER_MODE_CMYK64:
            return SupportsCMYK() ? mode : rgb48;
        case FILTER_MODE_DUOTONE16:
            return SupportsDuotone() ? mode : SupportsGray() ? FILTER_MODE_GRAY16 : rgb48;
        case FILTER_MODE_GRAY32:
            return SupportsGray() ? mode : FILTER_MODE_RGB96;
        default:
            return mode;
        }
    }
    // Only deep modes of an effect that refuses high depth get here, and they lose their depth:
    // LAB48 gives LAB if that is supported, else RGB.
    switch (mode) {
    case FILTER_MODE_RGB48:
    case FILTER_MODE_RGB96:
        return rgb;
    case FILTER_MODE_LAB48:
        return SupportsLab() ? FILTER_MODE_LAB : rgb;
    case FILTER_MODE_CMYK64:
        return SupportsCMYK() ? FILTER_MODE_CMYK : rgb;
    case FILTER_MODE_DUOTONE16:
        return SupportsDuotone() ? FILTER_MODE_DUOTONE : SupportsGray() ? FILTER_MODE_GRAY : rgb;
    default:
        return SupportsGray() ? FILTER_MODE_GRAY : rgb;
    }
}

// With tiling the caller's sizes stay untouched; without it a single tile spans rect.
void Host::TileSize(const Rect& rect, int32_t& width, int32_t& height) {
    if (SupportsTiling())
        return;
    width = rect.Width();
    height = rect.Height();
}

// ---- Entry ----

void Host::Attach(bool about, void* record, intptr_t* data, int16_t* resultCode, const char* name) {
    aboutRecord = about ? static_cast<FilterAboutRecord*>(record) : nullptr;
    filterRecord = about ? nullptr : static_cast<FilterRecord*>(record);
    dataSlot = data;
    result = resultCode;
    pluginName = name;
    basicSuite = aboutRecord ? aboutRecord->sSPBasic : filterRecord ? filterRecord->sSPBasic : nullptr;
    scale = 1.0f;
    inDialog = false;
    cancelled = false;
    // Both suites are optional, and a null pointer selects other paths later. Attach once per
    // object: these pointers are overwritten, while the destructor releases each suite a single
    // time.
    channelPorts = static_cast<const FilterChannelPortsSuite*>(
        AcquireSuite(FILTER_CHANNEL_PORTS_SUITE, FILTER_CHANNEL_PORTS_VERSION));
    colorSpace =
        static_cast<const FilterColorSpaceSuite*>(AcquireSuite(FILTER_COLOR_SPACE_SUITE, FILTER_COLOR_SPACE_VERSION));
    poolStorage.Bind(filterRecord ? filterRecord->bufferProcs : nullptr);
}

const void* Host::AcquireSuite(const char* name, int32_t version) {
    if (!basicSuite || !basicSuite->acquireSuite)
        return nullptr;
    const void* suite = nullptr;
    HostLock::Scope lock(&hostLock);
    if (basicSuite->acquireSuite(name, version, &suite) != FILTER_OK)
        return nullptr;
    return suite;
}

// basicSuite needs no check here, since callers come only with a suite pointer set, and
// AcquireSuite yields one only through a non-null basicSuite.
void Host::ReleaseSuite(const char* name, int32_t version) {
    if (!basicSuite->releaseSuite)
        return;
    HostLock::Scope lock(&hostLock);
    basicSuite->releaseSuite(name, version);
}

void Host::Dispatch(int16_t selector) noexcept {
    CurrentFilterRecord = filterRecord;
    CurrentHostLock = &hostLock;
    try {
        RunSelector(selector);
    } catch (...) {
        Report(FailureReport::OfCurrentException());
    }
    CurrentFilterRecord = nullptr;
    CurrentHostLock = nullptr;
}

void Host::RunSelector(int16_t selector) {
    if (selector == FILTER_SELECTOR_ABOUT) {
        // An about call has no filter record, so it returns before any code that would need one.
        filterRecord = nullptr;
        CurrentFilterRecord = nullptr;
        DoAbout();
        return;
    }
    // This has to precede the stage, because UsesBigDocument reads the same flag to choose between
    // the 32-bit and the 16-bit rectangle fields.
    if (filterRecord && filterRecord->bigDocumentData)
        filterRecord->bigDocumentData->pluginUsing32BitCoordinates = 1;
    switch (selector) {
    case FILTER_SELECTOR_PARAMETERS:
        DoParameters();
        break;
    case FILTER_SELECTOR_PREPARE:
        DoPrepare();
        break;
    case FILTER_SELECTOR_START:
        DoStart();
        break;
    case FILTER_SELECTOR_CONTINUE:
        DoContinue();
        break;
    case FILTER_SELECTOR_FINISH:
        DoFinish();
        break;
    default:
        break;
    }
    UnlockHandles();
}

void Host::UnlockHandles() {
    const FilterHandleProcs* procs = filterRecord ? filterRecord->handleProcs : nullptr;
    if (dataSlot && *dataSlot)
        UnlockHandleOf(procs, reinterpret_cast<FilterHandle>(*dataSlot));
    if (filterRecord && filterRecord->parameters)
        UnlockHandleOf(procs, filterRecord->parameters);
}

void Host::ReportError(const std::string& message) noexcept {
    if (filterRecord && filterRecord->errorString) {
        // The string is length-prefixed: byte 0 holds the count and the text follows without a
        // terminator. A 300-byte message is cut to its first 255 bytes.
        const size_t length = std::min(message.size(), kErrorStringLength);
        filterRecord->errorString[0] = uint8_t(length);
        std::memcpy(filterRecord->errorString + 1, message.data(), length);
        SetResult(FILTER_ERR_STRING);
        return;
    }
    try {
        System::Alert(message, "Error", System::kAlertOk | System::kAlertCritical);
    } catch (...) {
        // The alert could not be shown; the cancel result still keeps the host quiet.
    }
    SetResult(FILTER_ERR_CANCEL);
}

void Host::Report(const FailureReport& failure) noexcept {
    if (failure.message)
        ReportError(*failure.message);
    else if (failure.code != FILTER_OK)
        SetResult(failure.code);
}

void Host::ReportWarning(const std::string& message) noexcept {
    if (!filterRecord || filterRecord->recordVersion < kWarningRecordVersion || !filterRecord->warningProc)
        return;
    HostLock::Scope lock(&hostLock);
    filterRecord->warningProc(message.c_str());
}

void Host::SetResult(FilterResult code) {
    if (result)
        *result = code;
}

// ---- Progress and cancel ----

void Host::Progress(bool quiet, uint64_t done, uint64_t total) {
    // An empty job counts as 0 of 1, which also avoids dividing by zero below.
    if (total == 0) {
        done = 0;
        total = 1;
    }
    // Folds the caller's step into the ranges around it, from index 0 outwards, in thousandths of
    // a step. With weight 1 and 2 of 4 steps done, a call with 1 of 2 gives 500 + 2000 = 2500 of
    // 4000. A level of fewer than two steps is passed over.
    for (const ProgressLevel& level : progressLevels) {
        if (level.count < 2)
            continue;
        if (level.done < level.count) {
            done = level.weight * done * 1000 / total + level.done * 1000;
            total = level.count * 1000;
        } else {
            done = total = level.count * 1000;
        }
    }
    // Inside a dialog nothing is reported or thrown. Outside one, a quiet call still stops a
    // cancelled run but makes no host call.
    if (inDialog)
        return;
    if (cancelled)
        throw Interrupted();
    if (quiet)
        return;
    assert(done <= total && "i <= n");
    if (hostLock.IsMainThread() && filterRecord && filterRecord->progressProc) {
        // The callback takes 32-bit counts: very long runs are reported at a coarser grain.
        while (total > uint64_t(INT32_MAX)) {
            done >>= 1;
            total >>= 1;
        }
        HostLock::Scope lock(&hostLock);
        filterRecord->progressProc(int32_t(done), int32_t(total));
    }
    CheckAbort(quiet);
}

// Throws Interrupted, which Dispatch turns into FILTER_ERR_CANCEL. Once the host reports an abort
// the flag stays set, so later checks outside a dialog throw without asking again.
void Host::CheckAbort(bool quiet) {
    if (inDialog)
        return;
    if (cancelled)
        throw Interrupted();
    if (quiet || !hostLock.IsMainThread() || !filterRecord || !filterRecord->abortProc)
        return;
    {
        HostLock::Scope lock(&hostLock);
        cancelled = filterRecord->abortProc() != 0;
    }
    if (cancelled)
        throw Interrupted();
}

// ---- The call in progress ----

RecordCall Host::Record() { return {filterRecord, result, &hostLock}; }

PixelCall Host::Call() {
    return {Record(), channelPorts, colorSpace, &memoryPool, scale, inDialog, WantsPlanar(), WantsTransparency()};
}

// ---- Rectangles ----

Rect Host::GetFilterRect() const { return RecordCall{filterRecord}.FilterRect(); }

Rect Host::GetInRect() const { return RecordCall{filterRecord}.InRect(); }

Rect Host::GetMaskRect() const { return RecordCall{filterRecord}.MaskRect(); }

void Host::SetInRect(const Rect& rect) { Record().SetInRect(rect); }

void Host::SetOutRect(const Rect& rect) { Record().SetOutRect(rect); }

void Host::SetMaskRect(const Rect& rect) { Record().SetMaskRect(rect); }

// ---- Modes, depth and scale ----

int32_t Host::ColorSpaceOf(int32_t mode) { return ImageModes::ColorSpace(mode); }

int32_t Host::ColorChannels(int32_t mode, int32_t fallback) { return ImageModes::ColorChannels(mode, fallback); }

int32_t Host::Depth() const { return RecordCall{filterRecord}.Depth(); }

bool Host::IsGrayDocument() const { return filterRecord && ColorSpaceOf(filterRecord->imageMode) == FILTER_SPACE_GRAY; }

int32_t Host::PreviewMode() const {
    const int32_t mode = filterRecord ? filterRecord->imageMode : int32_t(FILTER_MODE_RGB);
    return inDialog ? ImageModes::EightBitCounterpart(mode) : mode;
}

void Host::SetScale(ImageBuffer& buffer, bool forMask, float wanted) {
    assert(wanted > 0.0f);
    buffer.scale = wanted;
    Record().SetRates(forMask, wanted);
}

// Channel ports take any scale as it is. Without them the host's sampling support decides: none
// means 1.0, and whole-number steps round the reduction up, so 0.4 gives 1 / ceil(2.5), about
// 0.333.
float Host::EffectiveScale(float wanted) const {
    if (channelPorts)
        return wanted;
    const int16_t sampling = filterRecord ? filterRecord->samplingSupport : int16_t(FILTER_SAMPLING_NONE);
    if (sampling == FILTER_SAMPLING_NONE)
        return 1.0f;
    if (sampling == FILTER_SAMPLING_INTEGRAL)
        return float(1.0 / std::ceil(1.0 / wanted));
    return wanted;
}

// The side that has to shrink more decides: a filter rectangle 2000 wide and 1000 high in an area
// of 500 by 500 gives min(0.5, 0.25) = 0.25. An empty filter rectangle returns early, as its sides
// are divisors.
double Host::FitScale(const Rect& rect) const {
    const Rect filter = GetFilterRect();
    if (filter.IsEmpty())
        return 1.0;
    const double height = filter.Height();
    const double width = filter.Width();
    return std::min(std::min<double>(rect.Height(), height) / height, std::min<double>(rect.Width(), width) / width);
}

SampleConverter Host::Converter() { return SampleConverter(colorSpace, &hostLock); }

// ---- Host services ----

bool Host::IsHighResolutionDisplay() {
    const FilterPropertyProcs* procs = filterRecord ? filterRecord->propertyProcs : nullptr;
    if (!procs || !procs->getPropertyProc)
        return false;
    intptr_t value = 0;
    HostLock::Scope lock(&hostLock);
    return procs->getPropertyProc(FILTER_PROPERTY_SIGNATURE, FILTER_PROPERTY_HIGH_DPI, 0, &value, nullptr) ==
               FILTER_OK &&
           value != 0;
}

std::optional<System::Bundle> Host::PluginBundle() const { return System::Bundle::OfThisModule(); }

std::optional<std::string> Host::BundleIdentifier() const {
    const auto bundle = PluginBundle();
    if (!bundle)
        return std::nullopt;
    return bundle->Identifier();
}

}  // namespace OV::Host::PS
