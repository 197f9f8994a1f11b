#include "FilterHost/Run/PluginHost.h"

#include "FilterHost/AdvanceState/RecordRects.h"
#include "FilterHost/Base/ActiveInstance.h"
#include "FilterHost/Services/ClassicHandle.h"
#include "FilterHost/Services/PluginHandles.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace FilterHost {

namespace {

HostCapabilities CapabilitiesOf(const HostOptions& options) {
    return {options.Offers(HostFeature::DummyChannels), options.Offers(HostFeature::AlternateLayouts),
            options.sampling};
}

// The bounding box of the selected pixels, or the whole document without a selection.
FilterRect32 FilterArea(const Document& doc) {
    if (!doc.selection)
        return {0, 0, doc.height, doc.width};
    // The box starts inside out, so the first selected pixel sets all four edges. If no pixel is
    // selected it stays that way and the function returns a zero rectangle.
    FilterRect32 box{doc.height, doc.width, 0, 0};
    for (int32_t y = 0; y < doc.height; ++y) {
        const uint8_t* row = doc.selection->data() + size_t(y) * size_t(doc.width);
        for (int32_t x = 0; x < doc.width; ++x) {
            if (row[x] == 0)
                continue;
            box.top = std::min(box.top, y);
            // Rows are visited from top to bottom, so the latest selected row is the lowest one
            // and needs no max. Bottom and right are exclusive: a single selected pixel at row 4,
            // column 7 gives top 4, left 7, bottom 5, right 8.
            box.bottom = y + 1;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
        }
    }
    return RecordRects::Empty(box) ? FilterRect32{} : box;
}

int16_t FilterCaseOf(const Document& doc) {
    if (doc.hasTransparency)
        return doc.selection ? FILTER_CASE_EDITABLE_TRANSPARENCY_WITH_SELECTION
                             : FILTER_CASE_EDITABLE_TRANSPARENCY_NO_SELECTION;
    return doc.selection ? FILTER_CASE_FLAT_WITH_SELECTION : FILTER_CASE_FLAT_NO_SELECTION;
}

// Continue calls allowed before the host gives up on a plug-in that keeps asking: one per row
// and plane of the filter rectangle, one per 1024 of its pixels, and some to spare.
int64_t ContinueBound(const FilterRect32& area, int32_t planes) {
    const int64_t height = std::max(area.bottom - area.top, 0);
    const int64_t width = std::max(area.right - area.left, 0);
    // The arithmetic is 64-bit, so a large area does not overflow. An area of 100 rows by 200
    // columns with 3 planes gives 1024 + 300 + 19 = 1343 calls; an empty one still gives 1024.
    return 1024 + height * planes + width * height / 1024;
}

}  // namespace

PluginHost::PluginHost(FilterPluginMainProc entry, const HostOptions& options, HostLog& log, const HostFaults& faults)
    : entry_(entry),
      options_(options),
      log_(log),
      budget_(options.memoryLimit, faults.failAllocAfter, stats_),
      buffers_(budget_, log),
      handles_(budget_, log),
      properties_(log),
      suites_(log),
      control_(faults.cancelAfter, options.signalCancels, options.progress.value_or(isatty(STDERR_FILENO) != 0), log),
      warnings_(log),
      server_(record_, CapabilitiesOf(options), faults.failAdvance, log, stats_) {
    about_.sSPBasic = suites_.Basic();
}

// The data slot and the parameters field may hold the same handle, so the second is disposed of
// only when it differs; otherwise it would be released twice. The services are members and still
// exist while this body runs.
PluginHost::~PluginHost() {
    server_.Detach();
    DisposeClassic(data_);
    if (reinterpret_cast<intptr_t>(record_.parameters) != data_)
        DisposeClassic(reinterpret_cast<intptr_t>(record_.parameters));
}

const char* PluginHost::StageName(int16_t selector) {
    // Indexed by selector value, so the names must stay in selector order and reach up to
    // FILTER_SELECTOR_FINISH.
    static const char* const names[] = {"about", "parameters", "prepare", "start", "continue", "finish"};
    return selector >= 0 && selector <= FILTER_SELECTOR_FINISH ? names[selector] : "unknown";
}

void PluginHost::PrepareRecord(const Document& input) {
    const FilterHandle parameters = record_.parameters;
    record_ = FilterRecord{};
    record_.recordVersion = FILTER_RECORD_VERSION;
    record_.abortProc = RunControl::AbortProc;
    record_.progressProc = RunControl::ProgressProc;
    record_.parameters = parameters;
    record_.warningProc = PluginWarnings::WarningProc;

    const FilterRect32 area = FilterArea(input);
    record_.imageSize = {std::min(input.height, int32_t(INT16_MAX)), std::min(input.width, int32_t(INT16_MAX))};
    record_.planes = int16_t(input.Planes());
    record_.filterRect = RecordRects::Narrow(area);
    record_.maxSpace = int32_t(std::min<uint64_t>(options_.memoryLimit, uint64_t(INT32_MAX)));
    record_.haveMask = input.selection ? 1 : 0;
    record_.autoMask = 1;
    record_.imageHRes = record_.imageVRes = FilterFixed(std::lround(input.resolution * FILTER_FIXED_ONE));
    record_.imageMode = input.mode;
    record_.depth = int16_t(input.depth);
    record_.filterCase = FilterCaseOf(input);

    record_.bufferProcs = buffers_.Procs();
    record_.handleProcs = options_.Offers(HostFeature::HandleProcs) ? handles_.Procs() : nullptr;
    record_.propertyProcs = options_.Offers(HostFeature::Properties) ? properties_.Procs() : nullptr;
    record_.advanceState = AdvanceServer::AdvanceProc;
    record_.supportsDummyChannels = options_.Offers(HostFeature::DummyChannels) ? 1 : 0;
    record_.supportsAlternateLayouts = options_.Offers(HostFeature::AlternateLayouts) ? 1 : 0;
    record_.samplingSupport = options_.sampling;
    record_.inputRate = record_.maskRate = FILTER_FIXED_ONE;
    record_.outTileHeight = options_.tileHeight;
    record_.outTileWidth = options_.tileWidth;
    record_.errorString = options_.Offers(HostFeature::ErrorString) ? errorString_ : nullptr;
    record_.sSPBasic = suites_.Basic();

    bigDocument_ = FilterBigDocument{};
    bigDocument_.imageSize32 = bigDocument_.wholeSize32 = {input.height, input.width};
    bigDocument_.filterRect32 = area;
    record_.bigDocumentData = options_.Offers(HostFeature::BigDocument) ? &bigDocument_ : nullptr;
}

void PluginHost::CallEntry(int16_t selector, void* record, int16_t& result) {
    const ActiveInstance<BufferService> buffers(buffers_);
    const ActiveInstance<HandleService> handles(handles_);
    const ActiveInstance<PropertyService> properties(properties_);
    const ActiveInstance<SuiteTable> suites(suites_);
    const ActiveInstance<RunControl> control(control_);
    const ActiveInstance<PluginWarnings> warnings(warnings_);
    const ActiveInstance<AdvanceServer> server(server_);
    result = FILTER_OK;
    errorString_[0] = 0;
    log_.Call(std::string("PluginMain(") + StageName(selector) + ")");
    const auto begin = std::chrono::steady_clock::now();
    entry_(selector, record, &data_, &result);
    stats_.AddStageTime(StageName(selector),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    log_.Call(std::string("PluginMain(") + StageName(selector) + ") -> " + std::to_string(result));
}

FilterResult PluginHost::About() {
    int16_t result = FILTER_OK;
    CallEntry(FILTER_SELECTOR_ABOUT, &about_, result);
    CheckStage(FILTER_SELECTOR_ABOUT);
    return result;
}

// The server's end-of-stage step runs only after success, but the progress line is ended and the
// problems are collected for a failed stage too.
FilterResult PluginHost::CallStage(int16_t selector) {
    int16_t result = FILTER_OK;
    CallEntry(selector, &record_, result);
    if (result == FILTER_OK)
        server_.EndStage();
    control_.EndStage();
    CheckStage(selector);
    return result;
}

// Requests are served before each continue call. The first pass calls continue even when start
// asked for nothing, so the stage runs at least once unless serving the first request fails.
FilterResult PluginHost::CallContinueUntilDone() {
    const int64_t bound = ContinueBound(bigDocument_.filterRect32, record_.planes);
    for (int64_t calls = 0;; ++calls) {
        // Checked before the call: with a bound of 1343, calls 0 to 1342 go ahead and a further
        // one is refused.
        if (calls == bound) {
            log_.Problem("the plug-in still asks for data after " + std::to_string(bound) + " continue calls");
            return FILTER_ERR_HOST_CAPABILITY;
        }
        if (server_.HasRequests()) {
            if (FilterResult result = server_.Advance())
                return result;
        }
        if (FilterResult result = CallStage(FILTER_SELECTOR_CONTINUE))
            return result;
        if (!server_.HasRequests())
            return FILTER_OK;
    }
}

RunOutcome PluginHost::Run(const Document& input, bool fromMenu, Document storage) {
    RunOutcome outcome{FILTER_OK, -1, {}, std::move(storage), {}};
    OutputDocument output(input, outcome.output);
    PrepareRecord(input);
    for (HostExtension* extension : extensions_)
        extension->BeginRun(record_, input, output);
    server_.Attach(output);
    std::vector<int16_t> stages;
    if (fromMenu)
        stages.push_back(FILTER_SELECTOR_PARAMETERS);
    stages.insert(stages.end(),
                  {FILTER_SELECTOR_PREPARE, FILTER_SELECTOR_START, FILTER_SELECTOR_CONTINUE, FILTER_SELECTOR_FINISH});
    for (int16_t stage : stages) {
        outcome.result = stage == FILTER_SELECTOR_CONTINUE ? CallContinueUntilDone() : CallStage(stage);
        if (outcome.result != FILTER_OK) {
            outcome.stage = stage;
            outcome.errorText = ErrorText();
            break;
        }
    }
    server_.Detach();
    for (HostExtension* extension : extensions_)
        extension->EndRun(record_);
    output.Complete();
    outcome.warnings = warnings_.Take();
    return outcome;
}

void PluginHost::CheckStage(int16_t selector) {
    // The plug-in may keep these two handles between stages, so they are passed to the handle
    // service as ones to expect.
    const std::vector<FilterHandle> kept{reinterpret_cast<FilterHandle>(data_), record_.parameters};
    for (const auto& found : {buffers_.TakeProblems(), handles_.TakeProblems(kept), suites_.TakeProblems()}) {
        for (const std::string& problem : found) {
            log_.Problem(std::string("after ") + StageName(selector) + ": " + problem);
            problems_.push_back(problem);
        }
    }
}

std::string PluginHost::ErrorText() const {
    if (!record_.errorString)
        return {};
    // The first byte is the length and the text follows it: a length byte of 3 takes the next
    // three characters, with no terminator needed.
    return std::string(reinterpret_cast<const char*>(errorString_ + 1), errorString_[0]);
}

// An empty slot gives nullopt silently. A value the handle service cannot read also gives nullopt,
// but is logged, as its settings will be lost.
std::optional<std::vector<uint8_t>> PluginHost::HandleBytes(intptr_t value, const char* what) const {
    if (value == 0)
        return std::nullopt;
    auto bytes = handles_.Contents(reinterpret_cast<FilterHandle>(value));
    if (!bytes)
        log_.Problem(std::string("the ") + what + " holds no handle the host can keep; it is not stored");
    return bytes;
}

SessionState PluginHost::Session() const {
    return {HandleBytes(data_, "data slot"),
            HandleBytes(reinterpret_cast<intptr_t>(record_.parameters), "parameters field")};
}

FilterHandle PluginHost::RestoredHandle(const std::vector<uint8_t>& bytes) {
    // Uses the same option that decides whether PrepareRecord hands out handleProcs, so restored
    // handles suit what the plug-in is offered.
    return PluginHandles(handles_, options_.Offers(HostFeature::HandleProcs)).Make(bytes);
}

// A part missing from the state leaves the current value alone. Restored parameters reach the
// plug-in because PrepareRecord carries them over.
void PluginHost::Restore(const SessionState& state) {
    if (state.data)
        data_ = reinterpret_cast<intptr_t>(RestoredHandle(*state.data));
    if (state.parameters)
        record_.parameters = RestoredHandle(*state.parameters);
}

// Handles the handle service made are left to it; only others are disposed of here, and zero is
// ignored.
void PluginHost::DisposeClassic(intptr_t value) {
    const auto handle = reinterpret_cast<FilterHandle>(value);
    if (handle && !handles_.Made(handle))
        ClassicHandle::Dispose(handle);
}

}  // namespace FilterHost
