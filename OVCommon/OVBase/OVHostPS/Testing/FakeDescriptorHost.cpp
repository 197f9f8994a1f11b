/*
 * Plays the host for tests: it fills a filter record with callback tables and keeps descriptors in
 * memory. Callbacks carry no context, so they find their state through
 * FakeDescriptorHost::current, which allows one live host at a time. They go through Host(), which
 * notes calls made without the host lock. Descriptor and reference tokens are plain pointers
 * checked against a set of live ones, so a stale token throws std::logic_error. Contents are
 * copied whenever they pass between a write token, a handle, a read token and a suite descriptor,
 * so each has its own lifetime.
 */
#include "OVHostPS/Testing/FakeDescriptorHost.h"

#include "OVHostPS/CurrentCall.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace OV::Host::PS::Testing {

// Nested objects match when both are absent or both have equal contents; the pointers themselves
// need not match.
bool operator==(const FakeItem& a, const FakeItem& b) {
    bool sameObject = (!a.object && !b.object) || (a.object && b.object && *a.object == *b.object);
    // A number that differs from itself is NaN. Two NaNs count as equal here, so an item holding
    // one still equals its copy.
    return a.key == b.key && a.type == b.type && a.integer == b.integer &&
           (a.number == b.number || (a.number != a.number && b.number != b.number)) && a.unit == b.unit &&
           a.boolean == b.boolean && a.text == b.text && a.enumType == b.enumType && a.enumValue == b.enumValue &&
           a.classType == b.classType && sameObject;
}

// Keeps keys unique. A repeated key replaces its item in place, so putting A, B and then A again
// leaves the order A, B with the new value of A.
void FakeDescriptor::Put(FakeItem item) {
    for (FakeItem& existing : items)
        if (existing.key == item.key) {
            existing = std::move(item);
            return;
        }
    items.push_back(std::move(item));
}

// The result points into items, so a Put that adds an item may invalidate it. A missing key gives
// null.
const FakeItem* FakeDescriptor::Find(FilterFourCC key) const {
    for (const FakeItem& item : items)
        if (item.key == key)
            return &item;
    return nullptr;
}

// Follows the item order, which Put keeps as the order in which keys were first written.
std::vector<FilterFourCC> FakeDescriptor::Keys() const {
    std::vector<FilterFourCC> keys;
    for (const FakeItem& item : items)
        keys.push_back(item.key);
    return keys;
}

// The typed builders set the fields their type needs and go through Put, so reusing a key replaces
// the former item even if its type differed. Returning *this lets calls be chained.
FakeDescriptor& FakeDescriptor::Integer(FilterFourCC key, int32_t value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_INTEGER);
    item.integer = value;
    Put(item);
    return *this;
}

FakeDescriptor& FakeDescriptor::Float(FilterFourCC key, double value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_FLOAT);
    item.number = value;
    Put(item);
    return *this;
}

// The unit is stored beside the number and nothing is scaled by it.
FakeDescriptor& FakeDescriptor::UnitFloat(FilterFourCC key, FilterFourCC unit, double value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_UNIT_FLOAT);
    item.number = value;
    item.unit = unit;
    Put(item);
    return *this;
}

FakeDescriptor& FakeDescriptor::Boolean(FilterFourCC key, bool value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_BOOLEAN);
    item.boolean = value;
    Put(item);
    return *this;
}

FakeDescriptor& FakeDescriptor::Text(FilterFourCC key, const std::string& value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_TEXT);
    item.text = value;
    Put(item);
    return *this;
}

FakeDescriptor& FakeDescriptor::Enumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_ENUMERATED);
    item.enumType = type;
    item.enumValue = value;
    Put(item);
    return *this;
}

// Stores a copy of value, so items put into the caller's descriptor later do not appear here.
FakeDescriptor& FakeDescriptor::Object(FilterFourCC key, FilterFourCC classType, const FakeDescriptor& value) {
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_OBJECT);
    item.classType = classType;
    item.object = std::make_shared<FakeDescriptor>(value);
    Put(item);
    return *this;
}

namespace {

// Needs a live host, since current is used unchecked. Helpers call it too, so one callback may be
// noted more than once: an unlocked CloseWrite adds 2 to unlockedCalls, one for itself and one for
// the handle it makes.
FakeDescriptorHost& Host() {
    FakeDescriptorHost* host = FakeDescriptorHost::current;
    host->Note();
    return *host;
}

// ---- Handles ----

FilterHandle NewHandle(int32_t size) {
    FakeDescriptorHost& host = Host();
    // Counted before the failure test, so refused requests show up in newHandleCalls as well.
    ++host.newHandleCalls;
    if (host.newHandleFails || size < 0)
        return nullptr;
    // The spare zeroed byte gives even a size of 0 a real allocation and puts a terminator after
    // the data. It is not part of the recorded size.
    auto* block = new FilterHandleBlock{static_cast<char*>(std::calloc(size_t(size) + 1, 1)), uint64_t(size),
                                        FILTER_HANDLE_MAGIC_HOST, 0};
    // A handle is the address of the block's data field. Casting it back to FilterHandleBlock
    // elsewhere relies on data being the first member.
    host.liveHandles.insert(&block->data);
    return &block->data;
}

void DisposeHandle(FilterHandle handle) {
    FakeDescriptorHost& host = Host();
    // Erasing from the live set doubles as the check: a second dispose, or a handle from
    // elsewhere, erases nothing and throws.
    if (!host.liveHandles.erase(handle))
        throw std::logic_error("dispose of a handle that is not live");
    host.handleDescriptors.erase(handle);
    // Frees the data but keeps the block until the host is destroyed. Its address therefore cannot
    // be handed out again, and a late look through the handle finds null.
    std::free(*handle);
    *handle = nullptr;
    host.disposedHandles.push_back(handle);
}

int32_t GetHandleSize(FilterHandle handle) {
    // Called for its side effect of noting the lock state; the result is not needed.
    Host();
    return int32_t(reinterpret_cast<FilterHandleBlock*>(handle)->size);
}

// realloc may move the data, so pointers taken from the handle earlier become invalid while the
// handle itself stays the same. When it fails, the old data and size remain in place.
FilterResult SetHandleSize(FilterHandle handle, int32_t size) {
    ++Host().setSizeCalls;
    auto* block = reinterpret_cast<FilterHandleBlock*>(handle);
    char* data = static_cast<char*>(std::realloc(block->data, size_t(size) + 1));
    if (!data)
        return FILTER_ERR_MEMORY;
    block->data = data;
    block->size = uint64_t(size);
    return FILTER_OK;
}

// The lock flag is ignored because data moves only on a resize. The test can force a null result.
char* LockHandle(FilterHandle handle, FilterBool) { return Host().lockHandleFails ? nullptr : *handle; }

// There is nothing to undo, but the call is still checked for the host lock.
void UnlockHandle(FilterHandle) { Host(); }

// The handle serves as a key with zero bytes of data; the copied contents sit in handleDescriptors
// until the handle is disposed of.
FilterHandle DescriptorHandle(const FakeDescriptor& descriptor) {
    FilterHandle handle = NewHandle(0);
    FakeDescriptorHost::current->handleDescriptors[handle] = descriptor;
    return handle;
}

// The handle's size is the text length without a terminator, so embedded zero bytes survive.
FilterHandle TextHandle(const std::string& text) {
    FilterHandle handle = NewHandle(int32_t(text.size()));
    std::memcpy(*handle, text.data(), text.size());
    return handle;
}

// ---- Write procedures ----

FakeDescriptor& Writing(FilterWriteDescriptor token) {
    auto* descriptor = reinterpret_cast<FakeDescriptor*>(token);
    // The token is compared as a pointer value before anything reads through it, so a closed token
    // is detected without touching freed memory.
    if (!FakeDescriptorHost::current->writeTokens.count(descriptor))
        throw std::logic_error("unknown write descriptor");
    return *descriptor;
}

// The new descriptor belongs to writeTokens until CloseWrite; the host's destructor deletes those
// still open.
FilterWriteDescriptor OpenWrite() {
    FakeDescriptorHost& host = Host();
    if (host.openWriteFails)
        return nullptr;
    auto* descriptor = new FakeDescriptor;
    host.writeTokens.insert(descriptor);
    return reinterpret_cast<FilterWriteDescriptor>(descriptor);
}

// Copies the contents into a new handle before deleting the descriptor, and ends the token's life.
// The handle is left for the caller to dispose of.
FilterResult CloseWrite(FilterWriteDescriptor token, FilterHandle* contents) {
    FakeDescriptorHost& host = Host();
    FakeDescriptor* descriptor = &Writing(token);
    *contents = DescriptorHandle(*descriptor);
    host.writeTokens.erase(descriptor);
    delete descriptor;
    return FILTER_OK;
}

// Puts item unless its key is the one the test makes fail.
FilterResult PutItem(FakeDescriptor& descriptor, FakeItem item) {
    // Reads current directly, because the calling procedure has already noted this call through
    // Host().
    FakeDescriptorHost& host = *FakeDescriptorHost::current;
    // The failing item is not stored, while items written before it stay in the descriptor. Write
    // procedures and suite puts share this path, so failingKey works for both.
    if (host.failingKey && item.key == host.failingKey)
        return host.failingResult;
    descriptor.Put(std::move(item));
    return FILTER_OK;
}

// The write procedures share one pattern: note the call, build an item, then let Writing validate
// the token and PutItem store the item or fail.
FilterResult WriteInteger(FilterWriteDescriptor token, FilterFourCC key, int32_t value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_INTEGER);
    item.integer = value;
    return PutItem(Writing(token), item);
}

// The number arrives by pointer and is copied at once, so the caller's variable need not outlive
// the call.
FilterResult WriteFloat(FilterWriteDescriptor token, FilterFourCC key, const double* value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_FLOAT);
    item.number = *value;
    return PutItem(Writing(token), item);
}

FilterResult WriteUnitFloat(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC unit, const double* value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_UNIT_FLOAT);
    item.unit = unit;
    item.number = *value;
    return PutItem(Writing(token), item);
}

// Any nonzero value is stored as true, so 1 and 2 compare equal afterwards.
FilterResult WriteBoolean(FilterWriteDescriptor token, FilterFourCC key, FilterBool value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_BOOLEAN);
    item.boolean = value != 0;
    return PutItem(Writing(token), item);
}

// Takes as many bytes as the handle's size says rather than stopping at a zero byte. The handle is
// not disposed of and remains the caller's.
FilterResult WriteText(FilterWriteDescriptor token, FilterFourCC key, FilterHandle text) {
    Host();
    auto* block = reinterpret_cast<FilterHandleBlock*>(text);
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_TEXT);
    item.text.assign(block->data ? block->data : "", size_t(block->size));
    return PutItem(Writing(token), item);
}

// Keeps both the enumeration's type and its value, though ReadEnumerated hands back the value
// alone.
FilterResult WriteEnumerated(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_ENUMERATED);
    item.enumType = type;
    item.enumValue = value;
    return PutItem(Writing(token), item);
}

// contents must be a handle made for a descriptor; at() throws std::out_of_range for any other.
// The item gets a copy, so the caller still has to dispose of the handle.
FilterResult WriteObject(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC classType, FilterHandle contents) {
    FakeDescriptorHost& host = Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_OBJECT);
    item.classType = classType;
    item.object = std::make_shared<FakeDescriptor>(host.handleDescriptors.at(contents));
    return PutItem(Writing(token), item);
}

// ---- Read procedures ----

FakeDescriptorHost::ReadToken& Reading(FilterReadDescriptor token) {
    auto* read = reinterpret_cast<FakeDescriptorHost::ReadToken*>(token);
    // As with write tokens, membership is tested before the pointer is used.
    if (!FakeDescriptorHost::current->readTokens.count(read))
        throw std::logic_error("unknown read descriptor");
    return *read;
}

FilterReadDescriptor OpenRead(FilterHandle contents, const FilterFourCC* keys) {
    FakeDescriptorHost& host = Host();
    // keys is a list ended by 0. It is recorded before the failure test, so openedKeys also shows
    // what a refused open asked for.
    std::vector<FilterFourCC> expected;
    for (; *keys; ++keys)
        expected.push_back(*keys);
    host.openedKeys.push_back(expected);
    if (host.openReadFails || !host.handleDescriptors.count(contents))
        return nullptr;
    // The token holds its own copy of the descriptor, so the handle may be disposed of while
    // reading goes on.
    auto* read = new FakeDescriptorHost::ReadToken{host.handleDescriptors.at(contents)};
    host.readTokens.insert(read);
    return reinterpret_cast<FilterReadDescriptor>(read);
}

// Returns the first error met by any typed read on this token, even if later reads succeeded. It
// is taken out before the token is deleted.
FilterResult CloseRead(FilterReadDescriptor token) {
    FakeDescriptorHost& host = Host();
    FakeDescriptorHost::ReadToken* read = &Reading(token);
    FilterResult result = read->firstError;
    host.readTokens.erase(read);
    delete read;
    return result;
}

FilterBool NextKey(FilterReadDescriptor token, FilterFourCC* key, FilterFourCC* type, int32_t* flags) {
    Host();
    FakeDescriptorHost::ReadToken& read = Reading(token);
    // At the end the current item is cleared, so a typed read after the last key reports an error
    // instead of repeating the last value. The three outputs are left as they were.
    if (read.next >= read.descriptor.items.size()) {
        read.item = nullptr;
        return 0;
    }
    // Points into the token's own items, which do not change while it is open. Advancing here
    // means a key whose value was not read is simply skipped.
    read.item = &read.descriptor.items[read.next++];
    *key = read.item->key;
    *type = read.item->type;
    *flags = 0;
    return 1;
}

// The current item when it is of type; else the error is noted for the close.
const FakeItem* Current(FilterReadDescriptor token, FilterFourCC type, FilterResult& result) {
    Host();
    FakeDescriptorHost::ReadToken& read = Reading(token);
    // Types must match exactly: asking for a float on an integer item gives kWrongType, with no
    // conversion. The same holds when no key is current.
    result = read.item && read.item->type == type ? FilterResult(FILTER_OK) : kWrongType;
    // Keeps the earliest error for CloseRead; later ones are returned just by their own call.
    if (result != FILTER_OK && read.firstError == FILTER_OK)
        read.firstError = result;
    return result == FILTER_OK ? read.item : nullptr;
}

// On a mismatch the caller's variable is not written. The typed reads do not advance, so reading
// the same item twice gives the same value.
FilterResult ReadInteger(FilterReadDescriptor token, int32_t* value) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_INTEGER, result))
        *value = item->integer;
    return result;
}

FilterResult ReadFloat(FilterReadDescriptor token, double* value) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_FLOAT, result))
        *value = item->number;
    return result;
}

FilterResult ReadUnitFloat(FilterReadDescriptor token, FilterFourCC* unit, double* value) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_UNIT_FLOAT, result)) {
        *unit = item->unit;
        *value = item->number;
    }
    return result;
}

FilterResult ReadBoolean(FilterReadDescriptor token, FilterBool* value) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_BOOLEAN, result))
        *value = item->boolean;
    return result;
}

// Makes a new handle for each read, which the caller must dispose of; until then it counts among
// liveHandles.
FilterResult ReadText(FilterReadDescriptor token, FilterHandle* text) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_TEXT, result))
        *text = TextHandle(item->text);
    return result;
}

// Just the value is reported, as the signature has no place for the enumeration's type.
FilterResult ReadEnumerated(FilterReadDescriptor token, FilterFourCC* value) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_ENUMERATED, result))
        *value = item->enumValue;
    return result;
}

// The nested descriptor comes back as a new handle, ready to be passed to OpenRead for the next
// level down.
FilterResult ReadObject(FilterReadDescriptor token, FilterFourCC* classType, FilterHandle* contents) {
    FilterResult result;
    if (const FakeItem* item = Current(token, FILTER_TYPE_OBJECT, result)) {
        *classType = item->classType;
        *contents = DescriptorHandle(*item->object);
    }
    return result;
}

// ---- Action descriptor suite ----

FakeDescriptor& Suite(FilterActionDescriptor descriptor) {
    auto* fake = reinterpret_cast<FakeDescriptor*>(descriptor);
    // Suite descriptors have their own live set, so a write token passed here is rejected even
    // though both point to a FakeDescriptor.
    if (!FakeDescriptorHost::current->suiteDescriptors.count(fake))
        throw std::logic_error("unknown descriptor");
    return *fake;
}

// Copies contents and registers the copy. It lives until Free, or until the host is destroyed.
FilterActionDescriptor NewSuiteDescriptor(const FakeDescriptor& contents) {
    auto* fake = new FakeDescriptor(contents);
    FakeDescriptorHost::current->suiteDescriptors.insert(fake);
    return reinterpret_cast<FilterActionDescriptor>(fake);
}

// A forced failure returns before descriptor is written.
FilterResult Make(FilterActionDescriptor* descriptor) {
    if (Host().makeFails)
        return FILTER_ERR_MEMORY;
    *descriptor = NewSuiteDescriptor({});
    return FILTER_OK;
}

// Validates first, so freeing twice throws. Removing the pointer from the set before deleting
// keeps the destructor from deleting it again.
FilterResult Free(FilterActionDescriptor descriptor) {
    FakeDescriptorHost& host = Host();
    FakeDescriptor* fake = &Suite(descriptor);
    host.suiteDescriptors.erase(fake);
    delete fake;
    return FILTER_OK;
}

// Leaves the handle live and unchanged, so caller has two things to release. A handle that holds
// no descriptor makes at() throw.
FilterResult HandleToDescriptor(FilterHandle contents, FilterActionDescriptor* descriptor) {
    *descriptor = NewSuiteDescriptor(Host().handleDescriptors.at(contents));
    return FILTER_OK;
}

// Takes a snapshot: later puts into the descriptor do not reach the handle, and the descriptor
// still has to be freed.
FilterResult AsHandle(FilterActionDescriptor descriptor, FilterHandle* contents) {
    Host();
    *contents = DescriptorHandle(Suite(descriptor));
    return FILTER_OK;
}

// The item under key when it is of type (any type for 0); else the error.
const FakeItem* Under(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC type, FilterResult& result) {
    Host();
    // A missing key and a present key of another type give different errors. Type 0 skips the type
    // test, which is how GetType accepts whatever it finds.
    const FakeItem* item = Suite(descriptor).Find(key);
    if (!item)
        result = FILTER_ERR_NO_ENTRY;
    else if (type && item->type != type)
        result = kWrongType;
    else
        result = FILTER_OK;
    return result == FILTER_OK ? item : nullptr;
}

FilterResult GetType(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, 0, result))
        *type = item->type;
    return result;
}

// Absence is an answer, not an error: the result is FILTER_OK either way.
FilterResult HasKey(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* has) {
    Host();
    *has = Suite(descriptor).Find(key) != nullptr;
    return FILTER_OK;
}

// The suite's puts mirror the write procedures but address a suite descriptor, and writing an
// existing key replaces its item.
FilterResult PutInteger(FilterActionDescriptor descriptor, FilterFourCC key, int32_t value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_INTEGER);
    item.integer = value;
    return PutItem(Suite(descriptor), item);
}

FilterResult PutFloat(FilterActionDescriptor descriptor, FilterFourCC key, double value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_FLOAT);
    item.number = value;
    return PutItem(Suite(descriptor), item);
}

FilterResult PutUnitFloat(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC unit, double value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_UNIT_FLOAT);
    item.unit = unit;
    item.number = value;
    return PutItem(Suite(descriptor), item);
}

// Copies up to the first zero byte, so unlike WriteText it cannot carry embedded zeros.
FilterResult PutString(FilterActionDescriptor descriptor, FilterFourCC key, const char* value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_TEXT);
    item.text = value;
    return PutItem(Suite(descriptor), item);
}

FilterResult PutBoolean(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_BOOLEAN);
    item.boolean = value != 0;
    return PutItem(Suite(descriptor), item);
}

FilterResult PutEnumerated(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_ENUMERATED);
    item.enumType = type;
    item.enumValue = value;
    return PutItem(Suite(descriptor), item);
}

// The nested item is a copy of value, which stays the caller's to free. Putting a descriptor into
// itself is therefore harmless: it stores its contents as they were before the put.
FilterResult PutObject(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC classType,
                       FilterActionDescriptor value) {
    Host();
    FakeItem item = FakeItem::Of(key, FILTER_TYPE_OBJECT);
    item.classType = classType;
    item.object = std::make_shared<FakeDescriptor>(Suite(value));
    return PutItem(Suite(descriptor), item);
}

// The getters leave their outputs unwritten when Under reports an error, so callers must look at
// the result first.
FilterResult GetInteger(FilterActionDescriptor descriptor, FilterFourCC key, int32_t* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_INTEGER, result))
        *value = item->integer;
    return result;
}

FilterResult GetFloat(FilterActionDescriptor descriptor, FilterFourCC key, double* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_FLOAT, result))
        *value = item->number;
    return result;
}

FilterResult GetUnitFloat(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* unit, double* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_UNIT_FLOAT, result)) {
        *unit = item->unit;
        *value = item->number;
    }
    return result;
}

// The terminator is not counted, so a buffer for GetString needs this length plus one.
FilterResult GetStringLength(FilterActionDescriptor descriptor, FilterFourCC key, uint32_t* length) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_TEXT, result))
        *length = uint32_t(item->text.size());
    return result;
}

FilterResult GetString(FilterActionDescriptor descriptor, FilterFourCC key, char* value, uint32_t maxLength) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_TEXT, result)) {
        // Rejected before the subtraction below, which would wrap 0 to the largest uint32_t and
        // remove the limit.
        if (maxLength == 0)
            return FILTER_ERR_PARAM;
        // Leaves room for the terminator. A text of 5 characters with maxLength 4 gives 3
        // characters and a zero byte, and the shortened copy still returns FILTER_OK.
        size_t count = std::min<size_t>(item->text.size(), maxLength - 1);
        std::memcpy(value, item->text.data(), count);
        value[count] = '\0';
    }
    return result;
}

FilterResult GetBoolean(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_BOOLEAN, result))
        *value = item->boolean;
    return result;
}

FilterResult GetEnumerated(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type,
                           FilterFourCC* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_ENUMERATED, result)) {
        *type = item->enumType;
        *value = item->enumValue;
    }
    return result;
}

// The caller receives a new descriptor and must free it. Changing it does not alter the parent,
// which keeps its own object.
FilterResult GetObject(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* classType,
                       FilterActionDescriptor* value) {
    FilterResult result;
    if (const FakeItem* item = Under(descriptor, key, FILTER_TYPE_OBJECT, result)) {
        *classType = item->classType;
        *value = NewSuiteDescriptor(*item->object);
    }
    return result;
}

// ---- Reference and control suites ----

FakeDescriptorHost::Reference& Referenced(FilterActionReference reference) {
    auto* fake = reinterpret_cast<FakeDescriptorHost::Reference*>(reference);
    // References are tracked apart from descriptors and checked the same way.
    if (!FakeDescriptorHost::current->references.count(fake))
        throw std::logic_error("unknown reference");
    return *fake;
}

// A new reference starts empty and belongs to the references set until FreeReference.
FilterResult MakeReference(FilterActionReference* reference) {
    auto* fake = new FakeDescriptorHost::Reference;
    Host().references.insert(fake);
    *reference = reinterpret_cast<FilterActionReference>(fake);
    return FILTER_OK;
}

FilterResult FreeReference(FilterActionReference reference) {
    FakeDescriptorHost& host = Host();
    FakeDescriptorHost::Reference* fake = &Referenced(reference);
    host.references.erase(fake);
    delete fake;
    return FILTER_OK;
}

// Appends its codes to one flat list, so the order of the put calls is part of what the reference
// means.
FilterResult PutProperty(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC key) {
    Host();
    Referenced(reference).parts.insert(Referenced(reference).parts.end(), {desiredClass, key});
    return FILTER_OK;
}

// Adds three codes where a property adds two; ControlGet compares the joined list as a whole.
FilterResult PutReferenceEnumerated(FilterActionReference reference, FilterFourCC desiredClass, FilterFourCC type,
                                    FilterFourCC value) {
    Host();
    Referenced(reference).parts.insert(Referenced(reference).parts.end(), {desiredClass, type, value});
    return FILTER_OK;
}

// Answers only the target document's resolution, and only when the test gave one.
FilterResult ControlGet(FilterActionDescriptor* result, FilterActionReference reference) {
    FakeDescriptorHost& host = Host();
    // The exact list expected: a property put of two codes followed by an enumerated put of three.
    // The same puts in the reverse order, or with anything added, do not match.
    const std::vector<FilterFourCC> resolutionOfTarget = {
        FILTER_CLASS_PROPERTY, FILTER_KEY_RESOLUTION, FILTER_CLASS_DOCUMENT, FILTER_TYPE_ORDINAL, FILTER_ENUM_TARGET};
    if (!host.resolution || Referenced(reference).parts != resolutionOfTarget)
        return FILTER_ERR_NO_ENTRY;
    FakeDescriptor answer;
    // Works on a copy and sets its key, so the test may supply the resolution item under another
    // key.
    FakeItem item = *host.resolution;
    item.key = FILTER_KEY_RESOLUTION;
    answer.Put(item);
    *result = NewSuiteDescriptor(answer);
    return FILTER_OK;
}

// ---- Registry suite ----

FilterResult Register(const char* key, FilterActionDescriptor descriptor, FilterBool persistent) {
    FakeDescriptorHost& host = Host();
    // A forced result returns first, leaving the registry unchanged.
    if (host.registerResult)
        return *host.registerResult;
    // Stores a copy, replacing an earlier entry under the same key; the plug-in still frees its
    // descriptor.
    host.registry[key] = Suite(descriptor);
    if (persistent)
        host.persistentKeys.insert(key);
    return FILTER_OK;
}

// Erasing a key that is not registered also succeeds.
FilterResult Erase(const char* key) {
    Host().registry.erase(key);
    return FILTER_OK;
}

FilterResult RegistryGet(const char* key, FilterActionDescriptor* descriptor) {
    // Cleared first, so both error returns below leave the caller with a null descriptor.
    FakeDescriptorHost& host = Host();
    *descriptor = nullptr;
    if (host.registryGetResult)
        return *host.registryGetResult;
    // A hit returns a new copy to free, so editing it does not change the registry until it is
    // registered again.
    auto found = host.registry.find(key);
    if (found == host.registry.end())
        return FILTER_ERR_NO_ENTRY;
    *descriptor = NewSuiteDescriptor(found->second);
    return FILTER_OK;
}

// ---- Basic suite ----

int32_t Acquire(const char* name, int32_t version, const void** suite) {
    FakeDescriptorHost& host = Host();
    // The table points at members of the current host, so an acquired suite is valid just as long
    // as that host.
    const std::map<std::string, std::pair<int32_t, const void*>> offered = {
        {FILTER_ACTION_DESCRIPTOR_SUITE, {FILTER_ACTION_DESCRIPTOR_VERSION, &host.descriptorSuite}},
        {FILTER_ACTION_CONTROL_SUITE, {FILTER_ACTION_CONTROL_VERSION, &host.controlSuite}},
        {FILTER_ACTION_REFERENCE_SUITE, {FILTER_ACTION_REFERENCE_VERSION, &host.referenceSuite}},
        {FILTER_DESCRIPTOR_REGISTRY_SUITE, {FILTER_DESCRIPTOR_REGISTRY_VERSION, &host.registrySuite}},
    };
    auto found = offered.find(name);
    // The version must match exactly; a newer or older one is treated like an unknown name or a
    // suite the test has marked missing.
    if (found == offered.end() || found->second.first != version || host.missingSuites.count(name)) {
        *suite = nullptr;
        return FILTER_ERR_SUITE_MISSING;
    }
    // Counts successful requests per name, to be balanced by Release and compared in AllReturned.
    ++host.acquired[name];
    *suite = found->second.second;
    return FILTER_OK;
}

// Counts without checking for a matching Acquire, so a surplus release shows up as an imbalance
// too.
int32_t Release(const char* name, int32_t) {
    ++Host().released[name];
    return FILTER_OK;
}

// Frees nothing: it only lets the probe below see whether the host lock is held.
void ProbeFree(FilterBufferID) {}
// Has static storage, so a probe still waiting in a lock's queue keeps a valid pointer. The free
// entry is the one callback Note needs.
FilterBufferProcs probeProcs{
    FILTER_BUFFER_PROCS_VERSION, FILTER_BUFFER_PROCS_COUNT, nullptr, nullptr, nullptr, &ProbeFree, nullptr};

}  // namespace

// Points the record at tables that are members of this object, so it must stay at one address
// while the record is in use.
FakeDescriptorHost::FakeDescriptorHost() {
    current = this;
    // Makes the plug-in's code use the very lock that Note probes; with another lock, calls would
    // be counted as unlocked.
    CurrentHostLock = &lock;
    handleProcs = {FILTER_HANDLE_PROCS_VERSION,
                   FILTER_HANDLE_PROCS_COUNT,
                   &NewHandle,
                   &DisposeHandle,
                   &GetHandleSize,
                   &SetHandleSize,
                   &LockHandle,
                   &UnlockHandle};
    // The tables are filled by position, so their entries must keep the order of the fields in the
    // API's structures.
    writeProcs = {FILTER_WRITE_DESCRIPTOR_PROCS_VERSION,
                  FILTER_WRITE_DESCRIPTOR_PROCS_COUNT,
                  &OpenWrite,
                  &CloseWrite,
                  &WriteInteger,
                  &WriteFloat,
                  &WriteUnitFloat,
                  &WriteBoolean,
                  &WriteText,
                  &WriteEnumerated,
                  &WriteObject};
    readProcs = {FILTER_READ_DESCRIPTOR_PROCS_VERSION,
                 FILTER_READ_DESCRIPTOR_PROCS_COUNT,
                 &OpenRead,
                 &CloseRead,
                 &NextKey,
                 &ReadInteger,
                 &ReadFloat,
                 &ReadUnitFloat,
                 &ReadBoolean,
                 &ReadText,
                 &ReadEnumerated,
                 &ReadObject};
    descriptorSuite = {
        &Make,     &Free,         &HandleToDescriptor, &AsHandle,   &GetType,       &HasKey,        &PutInteger,
        &PutFloat, &PutUnitFloat, &PutString,          &PutBoolean, &PutEnumerated, &PutObject,     &GetInteger,
        &GetFloat, &GetUnitFloat, &GetStringLength,    &GetString,  &GetBoolean,    &GetEnumerated, &GetObject};
    controlSuite = {&ControlGet};
    referenceSuite = {&MakeReference, &FreeReference, &PutProperty, &PutReferenceEnumerated};
    registrySuite = {&Register, &Erase, &RegistryGet};
    basic = {&Acquire, &Release};
    // The descriptor procedures are reached through descriptorParameters, while the suites are
    // found by name through sSPBasic.
    descriptorParameters.version = FILTER_DESCRIPTOR_PARAMETERS_VERSION;
    descriptorParameters.writeDescriptorProcs = &writeProcs;
    descriptorParameters.readDescriptorProcs = &readProcs;
    record.recordVersion = FILTER_RECORD_VERSION;
    record.handleProcs = &handleProcs;
    record.descriptorParameters = &descriptorParameters;
    record.sSPBasic = &basic;
}

FakeDescriptorHost::~FakeDescriptorHost() {
    // Live handles still own their data and their block, so both are freed. The disposed ones
    // below have lost their data already and have just the block left.
    for (FilterHandle handle : liveHandles) {
        std::free(*handle);
        delete reinterpret_cast<FilterHandleBlock*>(handle);
    }
    for (FilterHandle handle : disposedHandles)
        delete reinterpret_cast<FilterHandleBlock*>(handle);
    // Whatever the plug-in failed to return is deleted here, so a leak has to be checked with
    // AllReturned before the host goes away.
    for (FakeDescriptor* descriptor : writeTokens)
        delete descriptor;
    for (ReadToken* read : readTokens)
        delete read;
    for (FakeDescriptor* descriptor : suiteDescriptors)
        delete descriptor;
    for (Reference* reference : references)
        delete reference;
    // Cleared so that nothing later picks up a lock or host that no longer exists.
    CurrentHostLock = nullptr;
    current = nullptr;
}

// Restores unlockedCalls but not newHandleCalls, which still goes up by one for each handle made
// here.
FilterHandle FakeDescriptorHost::HandleOf(const FakeDescriptor& descriptor) {
    int unlocked = unlockedCalls;  // the test's own call, not the plug-in's
    FilterHandle handle = DescriptorHandle(descriptor);
    unlockedCalls = unlocked;
    return handle;
}

std::string FakeDescriptorHost::ParameterBytes() const {
    const auto* block = reinterpret_cast<const FilterHandleBlock*>(record.parameters);
    return std::string(block->data, size_t(block->size));
}

// Throws std::out_of_range for a handle without a descriptor, including one already disposed of.
// The reference is valid until the handle is disposed of.
const FakeDescriptor& FakeDescriptorHost::DescriptorIn(FilterHandle handle) const {
    return handleDescriptors.at(handle);
}

// Compares acquire and release counts name by name, so two acquires and one release fail. Handles
// are not considered, and a test that cares must look at liveHandles itself.
bool FakeDescriptorHost::AllReturned() const {
    return acquired == released && writeTokens.empty() && readTokens.empty() && suiteDescriptors.empty() &&
           references.empty();
}

// A buffer released while the host lock is held is queued, one released without it is freed.
void FakeDescriptorHost::Note() {
    // Compares the queue length around a probe release of an empty buffer: unchanged means it was
    // not queued, so the lock was not held. Comparing lengths rather than testing for zero allows
    // for buffers already waiting.
    size_t before = lock.QueuedCount();
    lock.ReleaseBuffer(&probeProcs, {nullptr, nullptr, 0});
    if (lock.QueuedCount() == before)
        ++unlockedCalls;
}

}  // namespace OV::Host::PS::Testing
