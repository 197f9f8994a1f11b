#pragma once

// A fake filter record with buffer and handle services, and a host object that renders
// nothing, for testing the host adapter in process.

#include "FilterAPI/FilterRecord.h"
#include "OVHostPS/Host.h"
#include "OVHostPS/Parameters.h"
#include "OVHostPS/Pixels/ImageBuffer.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace OV::Host::PS::Testing {

// The host side of the fake: what the plug-in asked for. The C callbacks reach it through
// the one current instance.
struct FakeServices {
    static inline FakeServices* current = nullptr;

    std::vector<int32_t> allocationSizes;
    std::map<FilterBufferID, void*> liveBuffers;
    std::vector<FilterBufferID> freed;
    int failAllocations = 0;  // this many allocations fail before they succeed again
    int handleUnlocks = 0;
    std::vector<FilterHandle> unlockedHandles;
    int progressCalls = 0;
    int32_t progressDone = -1;
    int32_t progressTotal = -1;
    int abortCalls = 0;
    bool abortAnswer = false;
    std::vector<std::string> warnings;  // the texts the warning callback received

    // One call of the display callback: the pixel map and its masks as the plug-in gave them.
    struct DisplayCall {
        FilterPixelMap map;
        std::vector<FilterPixelMask> masks;
        FilterRect32 srcRect;
        int32_t dstRow;
        int32_t dstCol;
        void* platformContext;
    };
    std::vector<DisplayCall> displays;
    std::function<void(const DisplayCall&)> onDisplay;  // runs inside the callback
    bool highResolution = false;                        // the answer to the property 'HDPI'

    FilterBufferProcs bufferProcs{
        FILTER_BUFFER_PROCS_VERSION, FILTER_BUFFER_PROCS_COUNT, &Allocate, &Lock, &Unlock, &Free, &Space};
    FilterHandleProcs handleProcs{FILTER_HANDLE_PROCS_VERSION,
                                  FILTER_HANDLE_PROCS_COUNT,
                                  &NewHandle,
                                  &DisposeHandle,
                                  &GetHandleSize,
                                  &SetHandleSize,
                                  &LockHandle,
                                  &UnlockHandle};
    uint8_t errorString[256] = {};
    FilterBigDocument bigDocument{};
    FilterPropertyProcs propertyProcs{FILTER_PROPERTY_PROCS_VERSION, FILTER_PROPERTY_PROCS_COUNT, &GetProperty,
                                      nullptr};
    FilterRecord record{};

    FakeServices() {
        current = this;
        record.recordVersion = FILTER_RECORD_VERSION;
        record.bufferProcs = &bufferProcs;
        record.handleProcs = &handleProcs;
        record.errorString = errorString;
        record.bigDocumentData = &bigDocument;
        record.progressProc = &ReportProgress;
        record.abortProc = &Abort;
        record.imageMode = FILTER_MODE_RGB;
        record.planes = 3;
        record.filterCase = FILTER_CASE_FLAT_NO_SELECTION;
    }
    ~FakeServices() {
        for (auto& [id, block] : liveBuffers)
            std::free(block);
        current = nullptr;
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    // The display, property and warning callbacks, which a record has only when a test
    // offers them.
    void OfferDisplay() { record.displayPixels = &DisplayPixels; }
    void OfferProperties() { record.propertyProcs = &propertyProcs; }
    void OfferWarnings() { record.warningProc = &Warn; }

    static FilterResult DisplayPixels(const FilterPixelMap* source, const FilterRect32* srcRect, int32_t dstRow,
                                      int32_t dstCol, void* platformContext) {
        DisplayCall call{*source, {}, *srcRect, dstRow, dstCol, platformContext};
        for (const FilterPixelMask* m = source->masks; m != nullptr; m = m->next)
            call.masks.push_back(*m);
        current->displays.push_back(call);
        if (current->onDisplay)
            current->onDisplay(current->displays.back());
        return FILTER_OK;
    }
    static FilterResult GetProperty(FilterFourCC signature, FilterFourCC key, int32_t, intptr_t* simple,
                                    FilterHandle*) {
        if (signature != FILTER_PROPERTY_SIGNATURE || key != FILTER_PROPERTY_HIGH_DPI)
            return FILTER_ERR_HOST_CAPABILITY;
        *simple = current->highResolution ? 1 : 0;
        return FILTER_OK;
    }

    // The host hands out addresses 8 bytes past an alignment of 32, so the plug-in must align.
    static FilterResult Allocate(int32_t size, FilterBufferID* id) {
        current->allocationSizes.push_back(size);
        if (current->failAllocations > 0) {
            --current->failAllocations;
            return FILTER_ERR_MEMORY;
        }
        void* block = std::aligned_alloc(32, size_t(size) + 32);
        *id = reinterpret_cast<FilterBufferID>(static_cast<char*>(block) + 8);
        current->liveBuffers[*id] = block;
        return FILTER_OK;
    }
    static void* Lock(FilterBufferID id, FilterBool) {
        return current->liveBuffers.count(id) ? reinterpret_cast<void*>(id) : nullptr;
    }
    static void Unlock(FilterBufferID) {}
    static void Free(FilterBufferID id) {
        current->freed.push_back(id);
        std::free(current->liveBuffers.at(id));
        current->liveBuffers.erase(id);
    }
    static int32_t Space() { return INT32_MAX; }

    static FilterHandle NewHandle(int32_t size) {
        auto* block = new FilterHandleBlock{static_cast<char*>(std::calloc(size_t(size) + 1, 1)), uint64_t(size),
                                            FILTER_HANDLE_MAGIC_HOST, 0};
        return &block->data;
    }
    static void DisposeHandle(FilterHandle h) {
        std::free(*h);
        delete reinterpret_cast<FilterHandleBlock*>(h);
    }
    static int32_t GetHandleSize(FilterHandle h) { return int32_t(reinterpret_cast<FilterHandleBlock*>(h)->size); }
    static FilterResult SetHandleSize(FilterHandle, int32_t) { return FILTER_ERR_MEMORY; }
    static char* LockHandle(FilterHandle h, FilterBool) { return *h; }
    static void UnlockHandle(FilterHandle h) {
        ++current->handleUnlocks;
        current->unlockedHandles.push_back(h);
    }

    static void ReportProgress(int32_t done, int32_t total) {
        ++current->progressCalls;
        current->progressDone = done;
        current->progressTotal = total;
    }
    static void Warn(const char* message) { current->warnings.emplace_back(message); }
    static FilterBool Abort() {
        ++current->abortCalls;
        return current->abortAnswer;
    }
};

// A host object whose stages can be replaced by the test.
class TestHost : public Host {
public:
    std::function<void()> about;
    std::function<void()> start;
    bool gray = false;
    bool highDepth = true;
    bool transparency = false;
    // Every Render call's output area, in call order; render, when set, draws into the output.
    std::vector<Rect> renderedRects;
    std::function<void(ImageBuffer& out)> render;
    // The extra inputs InputRect asks for, and for every render the areas of the extra input
    // buffers it was given, stepping from the first (none when it was given a null pointer).
    std::vector<ExtraInput> extraInputs;
    std::vector<std::optional<std::vector<Rect>>> renderedExtras;

    void DoAbout() override {
        if (about)
            about();
    }
    void DoStart() override {
        if (start)
            start();
        else
            Host::DoStart();
    }
    bool ShowDialog(Parameters&) override { return false; }
    void DefineParameters(Parameters&) override {}
    void Render(Parameters&, ImageBuffer&, ImageBuffer& out, ImageBuffer&, ImageBuffer* extras) override {
        renderedRects.push_back(out.GetRect());
        NoteExtras(extras);
        if (render)
            render(out);
    }
    Rect InputRect(Parameters&, const Rect& tile, const Rect&, std::vector<ExtraInput>& extras) override {
        extras = extraInputs;
        return tile;
    }
    void NoteExtras(const ImageBuffer* extras) {
        std::optional<std::vector<Rect>>& areas = renderedExtras.emplace_back();
        if (!extras)
            return;
        areas.emplace();
        for (size_t i = 0; i < extraInputs.size(); ++i)
            areas->push_back(extras[i].GetRect());
    }
    bool SupportsGray() override { return gray; }
    bool SupportsHighDepth() override { return highDepth; }
    bool WantsTransparency() override { return transparency; }
};

// A host bound to a fake filter record, as the entry binds it for a filter stage.
struct AttachedHost {
    FakeServices services;
    intptr_t dataSlot = 0;
    int16_t result = 0;
    TestHost host;

    AttachedHost() { host.Attach(false, &services.record, &dataSlot, &result, "Orvane Zindle"); }
};

}  // namespace OV::Host::PS::Testing
