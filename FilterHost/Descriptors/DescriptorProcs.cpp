#include "FilterHost/Descriptors/DescriptorProcs.h"

#include "FilterHost/Base/CallbackGuard.h"
#include "FilterHost/Descriptors/DescriptorCodec.h"
#include "FilterHost/Descriptors/DescriptorIntake.h"
#include "FilterHost/Descriptors/FourCharCode.h"

#include <algorithm>

namespace FilterHost {

namespace {

using Guard = CallbackGuard<DescriptorProcs>;

// The callers wrap this in a lambda, so the text is built only if the Guard asks for it.
std::string Args(const void* token, FilterFourCC key) {
    return Guard::Describe(token) + ", " + FourCharCode::Describe(key);
}

// ---- write procedures ----

FilterWriteDescriptor OpenWriteProc() {
    // This call returns a token and no result code, so the fallback value given to the Guard is a
    // null token, where the other write calls give FILTER_ERR_HOST_CAPABILITY.
    return Guard::Run(
        "writeDescriptor.open", FilterWriteDescriptor{nullptr}, [] { return std::string(); },
        [](DescriptorProcs& procs) { return procs.OpenWrite(); });
}

FilterResult CloseWriteProc(FilterWriteDescriptor token, FilterHandle* contents) {
    return Guard::Run(
        "writeDescriptor.close", FilterResult(FILTER_ERR_HOST_CAPABILITY), [=] { return Guard::Describe(token); },
        [=](DescriptorProcs& procs) { return procs.CloseWrite(token, contents); });
}

// Shared path of the put calls whose value arrives directly. The C++ type the caller passes picks
// the alternative of ActionDescriptor::Value, and with it the type code a reader sees later. The
// lambda captures value by reference, which holds because the Guard's result is returned before
// value goes out of scope.
FilterResult PutValue(const char* call, FilterWriteDescriptor token, FilterFourCC key,
                      const ActionDescriptor::Value& value) {
    return Guard::Run(
        call, FilterResult(FILTER_ERR_HOST_CAPABILITY), [=] { return Args(token, key); },
        [&](DescriptorProcs& procs) { return procs.Put(token, key, value); });
}

FilterResult PutIntegerProc(FilterWriteDescriptor token, FilterFourCC key, int32_t value) {
    return PutValue("writeDescriptor.putInteger", token, key, value);
}

// The number comes through a pointer, so null has to be refused before the dereference below,
// which runs ahead of the Guard.
FilterResult PutFloatProc(FilterWriteDescriptor token, FilterFourCC key, const double* value) {
    if (!value)
        return FILTER_ERR_PARAM;
    return PutValue("writeDescriptor.putFloat", token, key, *value);
}

FilterResult PutUnitFloatProc(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC unit, const double* value) {
    if (!value)
        return FILTER_ERR_PARAM;
    return PutValue("writeDescriptor.putUnitFloat", token, key, UnitFloat{unit, *value});
}

// The comparison makes a real bool, so the value is stored as a boolean and not as an integer. A
// plug-in that puts 2 gets 1 back from GetBooleanProc.
FilterResult PutBooleanProc(FilterWriteDescriptor token, FilterFourCC key, FilterBool value) {
    return PutValue("writeDescriptor.putBoolean", token, key, value != 0);
}

FilterResult PutEnumeratedProc(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    return PutValue("writeDescriptor.putEnumerated", token, key, Enumerated{type, value});
}

// The text comes as a handle, which only the DescriptorProcs object can read through its
// PluginHandles, so this cannot go through PutValue.
FilterResult PutTextProc(FilterWriteDescriptor token, FilterFourCC key, FilterHandle text) {
    return Guard::Run(
        "writeDescriptor.putText", FilterResult(FILTER_ERR_HOST_CAPABILITY),
        [=] { return Args(token, key) + ", " + Guard::Describe(text); },
        [=](DescriptorProcs& procs) { return procs.PutText(token, key, text); });
}

FilterResult PutObjectProc(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC classType,
                           FilterHandle descriptor) {
    return Guard::Run(
        "writeDescriptor.putObject", FilterResult(FILTER_ERR_HOST_CAPABILITY),
        [=] { return Args(token, key) + ", " + FourCharCode::Describe(classType); },
        [=](DescriptorProcs& procs) { return procs.PutObject(token, key, classType, descriptor); });
}

// ---- read procedures ----

FilterReadDescriptor OpenReadProc(FilterHandle descriptor, const FilterFourCC* keys) {
    // The key list serves only the description of the call: OpenRead gets the handle alone, and
    // NextKey delivers the keys of the descriptor whatever the list says.
    return Guard::Run(
        "readDescriptor.open", FilterReadDescriptor{nullptr},
        [=] {
            std::string text = Guard::Describe(descriptor) + ", keys";
            // The list ends at a zero key, so a list that is given must have one; a null list is
            // the same as an empty one.
            for (const FilterFourCC* key = keys; key && *key; ++key)
                text += " " + FourCharCode::Describe(*key);
            return text;
        },
        [=](DescriptorProcs& procs) { return procs.OpenRead(descriptor); });
}

FilterResult CloseReadProc(FilterReadDescriptor token) {
    return Guard::Run(
        "readDescriptor.close", FilterResult(FILTER_ERR_HOST_CAPABILITY), [=] { return Guard::Describe(token); },
        [=](DescriptorProcs& procs) { return procs.CloseRead(token); });
}

FilterBool GetKeyProc(FilterReadDescriptor token, FilterFourCC* key, FilterFourCC* type, int32_t* flags) {
    return Guard::Run(
        "readDescriptor.getKey", FilterBool(0), [=] { return Guard::Describe(token); },
        [=](DescriptorProcs& procs) { return FilterBool(procs.NextKey(token, key, type, flags) ? 1 : 0); });
}

// Runs a getter: read delivers the current value, which has the type, into the outputs.
template <class Value, class Deliver>
FilterResult Get(const char* call, FilterReadDescriptor token, FilterFourCC type, bool outputsGiven, Deliver deliver) {
    // Each getter must pair its type code with the matching Value: Current compares the code, and
    // std::get throws if the variant holds something else.
    return Guard::Run(
        call, FilterResult(FILTER_ERR_HOST_CAPABILITY), [=] { return Guard::Describe(token); },
        [&](DescriptorProcs& procs) {
            // Tested before Current, so a call without outputs does not mark the value as taken.
            // The error still goes through Note, so CloseRead can answer it.
            if (!outputsGiven)
                return procs.Note(token, FILTER_ERR_PARAM);
            const ActionDescriptor::Value* value = nullptr;
            // Current has already noted its own error where the token is known, so it is returned
            // here as it is.
            if (FilterResult error = procs.Current(token, type, value))
                return error;
            // Delivering can fail too, as when no handle can be made for a text. Noting FILTER_OK
            // changes nothing, because Note replaces only a result that is still FILTER_OK.
            return procs.Note(token, deliver(procs, std::get<Value>(*value)));
        });
}

FilterResult GetIntegerProc(FilterReadDescriptor token, int32_t* out) {
    return Get<int32_t>("readDescriptor.getInteger", token, FILTER_TYPE_INTEGER, out != nullptr,
                        [=](DescriptorProcs&, int32_t value) {
                            *out = value;
                            return FilterResult(FILTER_OK);
                        });
}

FilterResult GetFloatProc(FilterReadDescriptor token, double* out) {
    return Get<double>("readDescriptor.getFloat", token, FILTER_TYPE_FLOAT, out != nullptr,
                       [=](DescriptorProcs&, double value) {
                           *out = value;
                           return FilterResult(FILTER_OK);
                       });
}

FilterResult GetUnitFloatProc(FilterReadDescriptor token, FilterFourCC* unit, double* out) {
    return Get<UnitFloat>("readDescriptor.getUnitFloat", token, FILTER_TYPE_UNIT_FLOAT, unit && out,
                          [=](DescriptorProcs&, const UnitFloat& value) {
                              *unit = value.unit;
                              *out = value.value;
                              return FilterResult(FILTER_OK);
                          });
}

FilterResult GetBooleanProc(FilterReadDescriptor token, FilterBool* out) {
    return Get<bool>("readDescriptor.getBoolean", token, FILTER_TYPE_BOOLEAN, out != nullptr,
                     [=](DescriptorProcs&, bool value) {
                         *out = value ? 1 : 0;
                         return FilterResult(FILTER_OK);
                     });
}

FilterResult GetTextProc(FilterReadDescriptor token, FilterHandle* out) {
    return Get<std::string>("readDescriptor.getText", token, FILTER_TYPE_TEXT, out != nullptr,
                            [=](DescriptorProcs& procs, const std::string& value) {
                                // The new handle holds exactly the bytes of the text, with no
                                // terminating zero added.
                                return procs.Give(std::vector<uint8_t>(value.begin(), value.end()), out);
                            });
}

// Only the value code is delivered; the enumeration's type code, stored by PutEnumeratedProc, has
// no output here.
FilterResult GetEnumeratedProc(FilterReadDescriptor token, FilterFourCC* out) {
    return Get<Enumerated>("readDescriptor.getEnumerated", token, FILTER_TYPE_ENUMERATED, out != nullptr,
                           [=](DescriptorProcs&, const Enumerated& value) {
                               *out = value.value;
                               return FilterResult(FILTER_OK);
                           });
}

FilterResult GetObjectProc(FilterReadDescriptor token, FilterFourCC* classType, FilterHandle* out) {
    return Get<DescriptorObject>("readDescriptor.getObject", token, FILTER_TYPE_OBJECT, classType && out,
                                 [=](DescriptorProcs& procs, const DescriptorObject& value) {
                                     *classType = value.classType;
                                     // The nested descriptor is encoded again into a handle of its
                                     // own, which the plug-in can pass to OpenReadProc to walk the
                                     // next level. The class is written first, so it is set even
                                     // when no handle can be made.
                                     return procs.Give(DescriptorCodec::Encode(*value.descriptor), out);
                                 });
}

}  // namespace

// The tables are filled by position, so the order here must match the fields of the two structs: a
// swapped pair with the same signature would compile and call the wrong procedure. Note that
// PutTextProc stands before PutEnumeratedProc, unlike the definitions above.
DescriptorProcs::DescriptorProcs(PluginHandles& handles, HostLog& log)
    : handles_(handles),
      log_(log),
      writeProcs_{FILTER_WRITE_DESCRIPTOR_PROCS_VERSION,
                  FILTER_WRITE_DESCRIPTOR_PROCS_COUNT,
                  OpenWriteProc,
                  CloseWriteProc,
                  PutIntegerProc,
                  PutFloatProc,
                  PutUnitFloatProc,
                  PutBooleanProc,
                  PutTextProc,
                  PutEnumeratedProc,
                  PutObjectProc},
      readProcs_{FILTER_READ_DESCRIPTOR_PROCS_VERSION,
                 FILTER_READ_DESCRIPTOR_PROCS_COUNT,
                 OpenReadProc,
                 CloseReadProc,
                 GetKeyProc,
                 GetIntegerProc,
                 GetFloatProc,
                 GetUnitFloatProc,
                 GetBooleanProc,
                 GetTextProc,
                 GetEnumeratedProc,
                 GetObjectProc} {}

// The token is compared and not dereferenced, so a stale, null or made-up one that is not in the
// map gives null and not a bad access. FindReader works the same way.
ActionDescriptor* DescriptorProcs::FindWriter(FilterWriteDescriptor token) {
    auto found = writers_.find(token);
    return found == writers_.end() ? nullptr : found->second.get();
}

DescriptorProcs::Reader* DescriptorProcs::FindReader(FilterReadDescriptor token) {
    auto found = readers_.find(token);
    return found == readers_.end() ? nullptr : found->second.get();
}

// The address of the new descriptor serves as its token: it is unique among open writers, and it
// stays the same when the unique_ptr moves into the map. After the close, the same address may
// come back as the token of a later writer.
FilterWriteDescriptor DescriptorProcs::OpenWrite() {
    auto writer = std::make_unique<ActionDescriptor>();
    auto token = reinterpret_cast<FilterWriteDescriptor>(writer.get());
    writers_.emplace(token, std::move(writer));
    return token;
}

// Ends the token and turns its descriptor into a handle. A null contents is refused before
// anything changes, so the writer stays open and can still be closed.
FilterResult DescriptorProcs::CloseWrite(FilterWriteDescriptor token, FilterHandle* contents) {
    auto found = writers_.find(token);
    if (found == writers_.end() || !contents)
        return FILTER_ERR_PARAM;
    // Taken out of the map before encoding, so the token is spent and the descriptor is freed on
    // every path from here, even if no handle can be made.
    const std::unique_ptr<ActionDescriptor> writer = std::move(found->second);
    writers_.erase(found);
    *contents = nullptr;
    if (FilterResult result = Give(DescriptorCodec::Encode(*writer), contents))
        return result;
    // Kept by design until the plug-in puts it into another descriptor or hands it back in the
    // descriptor parameters.
    handles_.Hold(*contents);
    // Remembered so that MadeByClose can tell this handle from others until EndRun.
    closed_.insert(*contents);
    return FILTER_OK;
}

FilterResult DescriptorProcs::Put(FilterWriteDescriptor token, FilterFourCC key, ActionDescriptor::Value value) {
    ActionDescriptor* writer = FindWriter(token);
    if (!writer)
        return FILTER_ERR_PARAM;
    writer->Put(key, std::move(value));
    return FILTER_OK;
}

// Copies the bytes into the descriptor and does not let go of the handle, unlike PutObject. UTF-8
// is not checked here; text that breaks it fails in DescriptorJson::Dump.
FilterResult DescriptorProcs::PutText(FilterWriteDescriptor token, FilterFourCC key, FilterHandle text) {
    const auto bytes = handles_.Read(text);
    if (!bytes)
        return FILTER_ERR_PARAM;
    return Put(token, key, std::string(bytes->begin(), bytes->end()));
}

FilterResult DescriptorProcs::PutObject(FilterWriteDescriptor token, FilterFourCC key, FilterFourCC classType,
                                        FilterHandle descriptor) {
    const auto bytes = handles_.Read(descriptor);
    if (!bytes)
        return FILTER_ERR_PARAM;
    // Both tests come before LetGo, so a handle whose bytes do not decode or that may not be
    // nested stays held as it was.
    auto nested = DescriptorIntake::Decode(*bytes, "writeDescriptor.putObject", log_);
    if (!nested || !DescriptorIntake::Nests(*nested, "writeDescriptor.putObject", log_))
        return FILTER_ERR_PARAM;
    // Ends the hold that CloseWrite placed on the handle: its content now lives on in the decoded
    // copy put below.
    handles_.LetGo(descriptor);
    return Put(token, key, DescriptorObject{classType, std::make_shared<const ActionDescriptor>(std::move(*nested))});
}

FilterReadDescriptor DescriptorProcs::OpenRead(FilterHandle descriptor) {
    const auto bytes = handles_.Read(descriptor);
    if (!bytes) {
        log_.Problem("readDescriptor.open: " + Guard::Describe(descriptor) + " is not a handle the host can read");
        return nullptr;
    }
    auto parsed = DescriptorIntake::Decode(*bytes, "readDescriptor.open", log_);
    if (!parsed)
        return nullptr;
    auto reader = std::make_unique<Reader>();
    reader->descriptor = std::move(*parsed);
    // One flag for each entry, at the same index as in Entries(), so ReportUnread can go from a
    // flag back to its key.
    reader->taken.assign(reader->descriptor.Entries().size(), false);
    // The played action is recognized by its handle. The first test keeps the flag false when no
    // action is played.
    reader->played = played_ && descriptor == played_;
    auto token = reinterpret_cast<FilterReadDescriptor>(reader.get());
    readers_.emplace(token, std::move(reader));
    return token;
}

FilterResult DescriptorProcs::CloseRead(FilterReadDescriptor token) {
    auto found = readers_.find(token);
    if (found == readers_.end())
        return FILTER_ERR_PARAM;
    // Copied first, because erasing the reader destroys it. The answer is the first error noted
    // while reading, so a plug-in that ignored a getter's error still learns of it here.
    const FilterResult result = found->second->result;
    if (found->second->played)
        ReportUnread(*found->second);
    readers_.erase(found);
    return result;
}

// With flags true, false, true it reports 2 of 3 keys read and names the key at index 1. A
// descriptor without entries has no false flag and reports nothing.
void DescriptorProcs::ReportUnread(const Reader& reader) {
    const auto unread = std::find(reader.taken.begin(), reader.taken.end(), false);
    if (unread == reader.taken.end())
        return;
    const auto read = std::count(reader.taken.begin(), reader.taken.end(), true);
    const FilterFourCC key = reader.descriptor.Entries()[size_t(unread - reader.taken.begin())].key;
    log_.Problem("playback: the plug-in read " + std::to_string(read) + " of the action's " +
                 std::to_string(reader.taken.size()) + " keys; the first it did not read is " +
                 FourCharCode::Describe(key));
}

// Moves to the next entry and delivers its key; type and flags may be null. Since next counts the
// entries delivered, the current one is at next - 1. After three entries the fourth call returns
// false and leaves next at 3, so a getter still reads the last value. A null key is refused
// without moving on.
bool DescriptorProcs::NextKey(FilterReadDescriptor token, FilterFourCC* key, FilterFourCC* type, int32_t* flags) {
    Reader* reader = FindReader(token);
    if (!reader || !key || reader->next >= reader->descriptor.Entries().size())
        return false;
    const ActionDescriptor::Entry& entry = reader->descriptor.Entries()[reader->next++];
    *key = entry.key;
    if (type)
        *type = ActionDescriptor::TypeOf(entry.value);
    if (flags)
        *flags = 0;
    return true;
}

FilterResult DescriptorProcs::Current(FilterReadDescriptor token, FilterFourCC type,
                                      const ActionDescriptor::Value*& value) {
    Reader* reader = FindReader(token);
    if (!reader)
        return FILTER_ERR_PARAM;
    // Without this test, next - 1 below would wrap around to a huge index.
    if (reader->next == 0)
        return Note(token, kWrongType);
    const ActionDescriptor::Entry& entry = reader->descriptor.Entries()[reader->next - 1];
    if (ActionDescriptor::TypeOf(entry.value) != type)
        return Note(token, kWrongType);
    value = &entry.value;
    // Marked only once the type matches, so a getter of the wrong type leaves the key counted as
    // unread. Reading the same value twice is allowed and counts once.
    reader->taken[reader->next - 1] = true;
    return FILTER_OK;
}

// Keeps the first error and returns the one given, so callers can note and answer in one step.
// After errors A and B, the getters have answered A and B, and CloseRead answers A.
FilterResult DescriptorProcs::Note(FilterReadDescriptor token, FilterResult error) {
    Reader* reader = FindReader(token);
    if (reader && reader->result == FILTER_OK)
        reader->result = error;
    return error;
}

// The output is written in both cases, so it is null after a failure.
FilterResult DescriptorProcs::Give(const std::vector<uint8_t>& bytes, FilterHandle* handle) {
    *handle = handles_.Give(bytes);
    return *handle ? FilterResult(FILTER_OK) : FilterResult(FILTER_ERR_MEMORY);
}

// The counts are taken before the maps are cleared. Clearing closed_ and played_ matters too: a
// handle value that comes up again in the next run must not pass for one from this run.
std::vector<std::string> DescriptorProcs::EndRun() {
    std::vector<std::string> problems;
    if (!writers_.empty())
        problems.push_back(std::to_string(writers_.size()) + " write descriptor(s) opened and never closed");
    if (!readers_.empty())
        problems.push_back(std::to_string(readers_.size()) + " read descriptor(s) opened and never closed");
    writers_.clear();
    readers_.clear();
    closed_.clear();
    played_ = nullptr;
    return problems;
}

}  // namespace FilterHost
