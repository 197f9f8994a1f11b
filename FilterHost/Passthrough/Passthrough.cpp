// Passthrough: copies the filter rectangle of its input to its output, tile by tile, through
// the classic request-and-advance protocol. It keeps a one-byte data handle (like a real
// filter's dialog flag) and a parameter block that counts its runs, so the host's session
// keeping can be checked from outside. Written against FilterAPI alone.
//
// Asked for its dialog (by the play information), it shows the host's colour picker in place of
// one, so the host's dialog path can be checked from outside: a cancelled picker cancels it.
//
// With PASSTHROUGH_LEAK set in the environment it misbehaves on purpose during start: it
// keeps a buffer and a handle and frees a buffer id it never had, for the host's leak checks.
// With PASSTHROUGH_REGISTER set it registers a persistent descriptor under that key during
// start, for checks of the host's registry. With PASSTHROUGH_WARN set it gives that text as a
// warning after every tile, for checks of what the host says of the plug-in's warnings.
#include "FilterAPI/FilterDescriptors.h"
#include "FilterAPI/FilterRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Answers the host's selector calls through PluginMain, with all copying done inside the start
// call. The parameters call has to come first: start refuses a zero data value, and the run
// counter skips a missing parameter block. Start cuts the filter area into tiles and, for each,
// writes its requests into the shared record, calls advanceState, then copies from inData to
// outData. The helpers above the stages hide whether the host offers handle procs and 32-bit
// rectangles, so the stages need not ask which form is in use.
constexpr int32_t kDefaultTile = 256;

// ---- Handles: the host's services when usable, else the classic memory manager's layout.

bool HandleProcsUsable(const FilterRecord& record) {
    // Lock and unlock are not part of this test, so a table without them still counts as usable;
    // LockHandle and UnlockHandle check for their own proc.
    const FilterHandleProcs* procs = record.handleProcs;
    return procs && procs->version > 0 && procs->numProcs >= 6 && procs->newProc && procs->disposeProc &&
           procs->getSizeProc && procs->setSizeProc;
}

FilterHandle NewHandle(const FilterRecord& record, int32_t size) {
    if (HandleProcsUsable(record))
        return record.handleProcs->newProc(size);
    // Both allocations are zeroed, so a run counter made here starts at 0.
    auto* block = static_cast<FilterHandleBlock*>(std::calloc(1, sizeof(FilterHandleBlock)));
    if (!block)
        return nullptr;
    block->data = static_cast<char*>(std::calloc(size_t(size), 1));
    if (!block->data) {
        std::free(block);
        return nullptr;
    }
    // HandleSize reads this field back for handles of the classic layout.
    block->size = uint64_t(size);
    block->magic = FILTER_HANDLE_MAGIC_CLASSIC;
    // The handle is the address of the data pointer, so *handle gives the bytes. HandleSize casts
    // it back to the whole block, which requires data to be the first member.
    return &block->data;
}

int32_t HandleSize(const FilterRecord& record, FilterHandle handle) {
    if (HandleProcsUsable(record))
        return record.handleProcs->getSizeProc(handle);
    // The cast holds only for a handle of the classic layout, as NewHandle builds it when the
    // host's procs are not usable.
    return int32_t(reinterpret_cast<FilterHandleBlock*>(handle)->size);
}

char* LockHandle(const FilterRecord& record, FilterHandle handle) {
    if (HandleProcsUsable(record) && record.handleProcs->lockProc)
        return record.handleProcs->lockProc(handle, 0);
    // Without a lock proc the handle is simply dereferenced, and UnlockHandle then has nothing to
    // undo.
    return *handle;
}

void UnlockHandle(const FilterRecord& record, FilterHandle handle) {
    if (HandleProcsUsable(record) && record.handleProcs->unlockProc)
        record.handleProcs->unlockProc(handle);
}

// ---- Rectangles: the 32-bit block when the host has one, else the 16-bit fields.

bool Uses32(const FilterRecord& record) { return record.bigDocumentData != nullptr; }

FilterRect32 FilterArea(const FilterRecord& record) {
    if (Uses32(record))
        return record.bigDocumentData->filterRect32;
    const FilterRect16& r = record.filterRect;
    return {r.top, r.left, r.bottom, r.right};
}

FilterRect16 Narrow(const FilterRect32& r) {
    // A coordinate above 32767 does not fit these fields; for such a rectangle only the 32-bit
    // block holds the true values.
    return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

void SetRequests(FilterRecord& record, const FilterRect32& in, const FilterRect32& out) {
    // Both forms are written on each request so that they describe the same tile. The mask
    // rectangles are emptied because no mask data is used.
    if (Uses32(record)) {
        record.bigDocumentData->inRect32 = in;
        record.bigDocumentData->outRect32 = out;
        record.bigDocumentData->maskRect32 = {};
    }
    record.inRect = Narrow(in);
    record.outRect = Narrow(out);
    record.maskRect = {};
}

void ClearRequests(FilterRecord& record) {
    SetRequests(record, {}, {});
    record.inLoPlane = record.inHiPlane = 0;
    record.outLoPlane = record.outHiPlane = 0;
}

// ---- Stages

FilterResult Parameters(FilterRecord& record, intptr_t* data) {
    // A value kept from an earlier call is reused, so repeated calls do not allocate a second
    // flag.
    if (*data == 0) {
        FilterHandle flag = NewHandle(record, 1);
        if (!flag)
            return FILTER_ERR_MEMORY;
        **flag = 1;
        *data = reinterpret_cast<intptr_t>(flag);
    }
    // An existing block is left alone, since replacing it would lose the count of earlier runs.
    if (!record.parameters) {
        record.parameters = NewHandle(record, int32_t(sizeof(uint32_t)));
        if (!record.parameters)
            return FILTER_ERR_MEMORY;
    }
    return FILTER_OK;
}

void CountRun(FilterRecord& record) {
    // A block shorter than four bytes is skipped, because the memcpy calls below would run past
    // its end.
    if (!record.parameters || HandleSize(record, record.parameters) < int32_t(sizeof(uint32_t)))
        return;
    char* bytes = LockHandle(record, record.parameters);
    if (!bytes)
        return;
    // The count goes through a local variable because a char pointer promises no alignment for
    // uint32_t. It is stored in the machine's byte order and wraps to 0 after 4294967295.
    uint32_t runs;
    std::memcpy(&runs, bytes, sizeof runs);
    ++runs;
    std::memcpy(bytes, &runs, sizeof runs);
    UnlockHandle(record, record.parameters);
}

void Misbehave(FilterRecord& record) {
    FilterBufferID kept = nullptr;
    // The buffer stays locked as well as allocated, as its id is lost when this function returns.
    if (record.bufferProcs->allocateProc(1024, &kept) == FILTER_OK)
        record.bufferProcs->lockProc(kept, 0);
    NewHandle(record, 16);
    record.bufferProcs->freeProc(reinterpret_cast<FilterBufferID>(uintptr_t(0xdead0)));
}

void CopyTile(const FilterRecord& record, int32_t height, size_t rowBytes) {
    const auto* in = static_cast<const uint8_t*>(record.inData);
    auto* out = static_cast<uint8_t*>(record.outData);
    // Input and output rows may have different strides, so each side steps by its own. Only
    // rowBytes are copied, which leaves any padding at the end of an output row untouched.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(out + size_t(row) * size_t(record.outRowBytes), in + size_t(row) * size_t(record.inRowBytes),
                    rowBytes);
}

// ---- The registry: one persistent entry, its key from the environment.

template <typename Suite>
const Suite* Acquire(const FilterRecord& record, const char* name, int32_t version) {
    const void* suite = nullptr;
    // A result of 0 from acquireSuite means success; a host without the basic suite gives null
    // here too, so callers need one test only.
    return record.sSPBasic && record.sSPBasic->acquireSuite(name, version, &suite) == 0
               ? static_cast<const Suite*>(suite)
               : nullptr;
}

void RegisterUnder(const FilterRecord& record, const char* key) {
    const auto* descriptors =
        Acquire<FilterActionDescriptorSuite>(record, FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION);
    const auto* registry = Acquire<FilterDescriptorRegistrySuite>(record, FILTER_DESCRIPTOR_REGISTRY_SUITE,
                                                                  FILTER_DESCRIPTOR_REGISTRY_VERSION);
    FilterActionDescriptor descriptor = nullptr;
    if (descriptors && registry && descriptors->make(&descriptor) == 0) {
        descriptors->putBoolean(descriptor, FILTER_FOURCC('P', 's', 't', 'h'), 1);
        registry->registerDescriptor(key, descriptor, 1);
        // The descriptor made here is freed here, whatever registerDescriptor answered.
        descriptors->free(descriptor);
    }
    // Each suite is released on its own test, because one may have been acquired when the other
    // was not.
    if (descriptors)
        record.sSPBasic->releaseSuite(FILTER_ACTION_DESCRIPTOR_SUITE, FILTER_ACTION_DESCRIPTOR_VERSION);
    if (registry)
        record.sSPBasic->releaseSuite(FILTER_DESCRIPTOR_REGISTRY_SUITE, FILTER_DESCRIPTOR_REGISTRY_VERSION);
}

// A warning reaches the host only through a record that has the callback.
void Warn(const FilterRecord& record, const char* message) {
    if (message && record.recordVersion >= 2 && record.warningProc)
        record.warningProc(message);
}

FilterResult InPlaceOfADialog(const FilterRecord& record) {
    const FilterDescriptorParameters* play = record.descriptorParameters;
    if (!play || play->playInfo != FILTER_DIALOG_REQUIRED || !record.colorServices)
        return FILTER_OK;
    // The prompt is a length-prefixed string: 0x0b is 11, the number of letters in "Passthrough".
    // Changing the text means changing that byte.
    static const uint8_t prompt[] =
        "\x0b"
        "Passthrough";
    FilterColorServicesInfo info{};
    info.infoSize = int32_t(sizeof info);
    info.selector = FILTER_COLOR_CHOOSE;
    info.selectorParameter.pickerPrompt = prompt;
    // Any result other than 0, such as a cancelled picker, makes Start return before a pixel is
    // requested.
    return record.colorServices(&info);
}

FilterResult Start(FilterRecord& record, intptr_t* data) {
    if (*data == 0)
        return FILTER_ERR_BAD_PARAMETERS;
    if (FilterResult result = InPlaceOfADialog(record))
        return result;
    if (Uses32(record))
        record.bigDocumentData->pluginUsing32BitCoordinates = 1;
    CountRun(record);
    if (std::getenv("PASSTHROUGH_LEAK"))
        Misbehave(record);
    if (const char* key = std::getenv("PASSTHROUGH_REGISTER"))
        RegisterUnder(record, key);

    const FilterRect32 area = FilterArea(record);
    const bool suggested = record.outTileWidth > 0 && record.outTileHeight > 0;
    const int32_t tileWidth = suggested ? record.outTileWidth : kDefaultTile;
    const int32_t tileHeight = suggested ? record.outTileHeight : kDefaultTile;
    const int32_t columns = (area.right - area.left + tileWidth - 1) / tileWidth;
    const int32_t rows = (area.bottom - area.top + tileHeight - 1) / tileHeight;
    const size_t pixelBytes = size_t(record.planes) * size_t(record.depth / 8);
    const char* warning = std::getenv("PASSTHROUGH_WARN");

    record.wantLayout = FILTER_LAYOUT_INTERLEAVED;
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = int16_t(record.planes - 1);
    int32_t done = 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            FilterRect32 tile{area.top + row * tileHeight, area.left + column * tileWidth, 0, 0};
            tile.bottom = std::min(tile.top + tileHeight, area.bottom);
            tile.right = std::min(tile.left + tileWidth, area.right);
            SetRequests(record, tile, tile);
            if (FilterResult result = record.advanceState())
                return result;
            CopyTile(record, tile.bottom - tile.top, size_t(tile.right - tile.left) * pixelBytes);
            Warn(record, warning);
            record.progressProc(++done, rows * columns);
            if (record.abortProc())
                return FILTER_ERR_CANCEL;
        }
    }
    ClearRequests(record);
    return FILTER_OK;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
    // Returns before the cast below, so the about call never treats its record as a FilterRecord.
    if (selector == FILTER_SELECTOR_ABOUT)
        return;
    auto& filter = *static_cast<FilterRecord*>(record);
    FilterResult code = FILTER_OK;
    switch (selector) {
    case FILTER_SELECTOR_PARAMETERS:
        code = Parameters(filter, data);
        break;
    case FILTER_SELECTOR_PREPARE:
        filter.bufferSpace = 0;
        break;
    case FILTER_SELECTOR_START:
        code = Start(filter, data);
        break;
    case FILTER_SELECTOR_CONTINUE:
        // Start has already copied every tile when it succeeds, so there is nothing left to
        // request here.
        ClearRequests(filter);
        break;
    default:
        break;
    }
    // The result is written only on failure; on success the caller's value stays as it was.
    if (code != FILTER_OK)
        *result = code;
}
