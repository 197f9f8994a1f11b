#include "FilterHost/Suites/ActionDescriptorSuite.h"

#include "FilterHost/Base/CallbackGuard.h"
#include "FilterHost/Descriptors/DescriptorCodec.h"
#include "FilterHost/Descriptors/DescriptorIntake.h"
#include "FilterHost/Descriptors/FourCharCode.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

namespace {

using Guard = CallbackGuard<ActionDescriptorSuite>;
using Suite = ActionDescriptorSuite;
constexpr FilterResult kNoHost = FILTER_ERR_HOST_CAPABILITY;

// Passes on the token as a bare pointer without looking it up, so calls with an unknown token can
// be described too.
std::string Args(const void* descriptor, FilterFourCC key) {
    return Guard::Describe(descriptor) + ", " + FourCharCode::Describe(key);
}

// The C++ type of the argument decides which alternative of Value is stored, and GetValue later
// asks for exactly that alternative. A setter must therefore pass the same type its getter names,
// such as int32_t for integers.
FilterResult PutValue(const char* call, FilterActionDescriptor descriptor, FilterFourCC key,
                      const ActionDescriptor::Value& value) {
    return Guard::Run(
        call, kNoHost, [=] { return Args(descriptor, key); },
        [&](Suite& suite) { return suite.Put(descriptor, key, value); });
}

// Runs a getter of values of type Value: deliver copies the value into the outputs.
template <class Value, class Deliver>
FilterResult GetValue(const char* call, FilterActionDescriptor descriptor, FilterFourCC key, bool outputsGiven,
                      Deliver deliver) {
    return Guard::Run(
        call, kNoHost, [=] { return Args(descriptor, key); },
        [&](Suite& suite) {
            // Checked before the look-up, so the deliver lambdas may write through their output
            // pointers without testing them again.
            if (!outputsGiven)
                return FilterResult(FILTER_ERR_PARAM);
            const ActionDescriptor::Value* value = nullptr;
            // Relies on FILTER_OK being zero: any other result counts as an error and is passed
            // on, so a missing key stays distinct from a wrong type.
            if (FilterResult error = suite.Lookup(descriptor, key, value))
                return error;
            // Gives null when another alternative is stored. Nothing is converted: getFloat on a
            // value put by putInteger answers kWrongType.
            const Value* typed = std::get_if<Value>(value);
            return typed ? deliver(suite, *typed) : Suite::kWrongType;
        });
}

FilterResult Make(FilterActionDescriptor* descriptor) {
    return Guard::Run(
        "actionDescriptor.make", kNoHost, [] { return std::string(); },
        [=](Suite& suite) {
            // Tested before Adopt, since a descriptor made without a place for its token could not
            // be freed by the plug-in.
            if (!descriptor)
                return FilterResult(FILTER_ERR_PARAM);
            *descriptor = suite.Adopt({});
            return FilterResult(FILTER_OK);
        });
}

FilterResult Free(FilterActionDescriptor descriptor) {
    return Guard::Run(
        "actionDescriptor.free", kNoHost, [=] { return Guard::Describe(descriptor); },
        [=](Suite& suite) { return suite.Free(descriptor); });
}

FilterResult HandleToDescriptor(FilterHandle contents, FilterActionDescriptor* descriptor) {
    return Guard::Run(
        "actionDescriptor.handleToDescriptor", kNoHost, [=] { return Guard::Describe(contents); },
        [=](Suite& suite) { return suite.FromHandle(contents, descriptor); });
}

FilterResult AsHandle(FilterActionDescriptor descriptor, FilterHandle* contents) {
    return Guard::Run(
        "actionDescriptor.asHandle", kNoHost, [=] { return Guard::Describe(descriptor); },
        [=](Suite& suite) { return suite.AsHandle(descriptor, contents); });
}

// Reports the type of the stored value, whatever it is, so the plug-in can choose the matching
// getter. The output is written only after both checks pass.
FilterResult GetType(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type) {
    return Guard::Run(
        "actionDescriptor.getType", kNoHost, [=] { return Args(descriptor, key); },
        [=](Suite& suite) {
            const ActionDescriptor::Value* value = nullptr;
            if (!type)
                return FilterResult(FILTER_ERR_PARAM);
            if (FilterResult error = suite.Lookup(descriptor, key, value))
                return error;
            *type = ActionDescriptor::TypeOf(*value);
            return FilterResult(FILTER_OK);
        });
}

// Uses Find instead of Lookup because an absent key is a valid answer here: 0 with FILTER_OK,
// where Lookup would give FILTER_ERR_NO_ENTRY.
FilterResult HasKey(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* hasKey) {
    return Guard::Run(
        "actionDescriptor.hasKey", kNoHost, [=] { return Args(descriptor, key); },
        [=](Suite& suite) {
            const ActionDescriptor* found = suite.Find(descriptor);
            if (!found || !hasKey)
                return FilterResult(FILTER_ERR_PARAM);
            *hasKey = found->Find(key) ? 1 : 0;
            return FilterResult(FILTER_OK);
        });
}

FilterResult PutInteger(FilterActionDescriptor descriptor, FilterFourCC key, int32_t value) {
    return PutValue("actionDescriptor.putInteger", descriptor, key, value);
}

FilterResult PutFloat(FilterActionDescriptor descriptor, FilterFourCC key, double value) {
    return PutValue("actionDescriptor.putFloat", descriptor, key, value);
}

FilterResult PutUnitFloat(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC unit, double value) {
    return PutValue("actionDescriptor.putUnitFloat", descriptor, key, UnitFloat{unit, value});
}

FilterResult PutString(FilterActionDescriptor descriptor, FilterFourCC key, const char* value) {
    // Building a std::string from a null pointer is undefined, so null is refused before the
    // conversion, and with it before the guard.
    if (!value)
        return FILTER_ERR_PARAM;
    return PutValue("actionDescriptor.putString", descriptor, key, std::string(value));
}

FilterResult PutBoolean(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool value) {
    // Any nonzero value is stored as true. The comparison also yields a real bool, the alternative
    // that getBoolean looks for.
    return PutValue("actionDescriptor.putBoolean", descriptor, key, value != 0);
}

FilterResult PutEnumerated(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC type, FilterFourCC value) {
    return PutValue("actionDescriptor.putEnumerated", descriptor, key, Enumerated{type, value});
}

FilterResult PutObject(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC classType,
                       FilterActionDescriptor value) {
    // Does not go through PutValue, because the value is itself a token that the suite must look
    // up first.
    return Guard::Run(
        "actionDescriptor.putObject", kNoHost,
        [=] { return Args(descriptor, key) + ", " + FourCharCode::Describe(classType); },
        [=](Suite& suite) { return suite.PutObject(descriptor, key, classType, value); });
}

FilterResult GetInteger(FilterActionDescriptor descriptor, FilterFourCC key, int32_t* out) {
    return GetValue<int32_t>("actionDescriptor.getInteger", descriptor, key, out != nullptr,
                             [=](Suite&, int32_t value) {
                                 *out = value;
                                 return FilterResult(FILTER_OK);
                             });
}

FilterResult GetFloat(FilterActionDescriptor descriptor, FilterFourCC key, double* out) {
    return GetValue<double>("actionDescriptor.getFloat", descriptor, key, out != nullptr, [=](Suite&, double value) {
        *out = value;
        return FilterResult(FILTER_OK);
    });
}

FilterResult GetUnitFloat(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* unit, double* out) {
    // Both outputs are required; with either one null the call is refused and neither is written.
    return GetValue<UnitFloat>("actionDescriptor.getUnitFloat", descriptor, key, unit && out,
                               [=](Suite&, const UnitFloat& value) {
                                   *unit = value.unit;
                                   *out = value.value;
                                   return FilterResult(FILTER_OK);
                               });
}

// The length leaves out the closing zero, so a buffer for getString needs one byte more: 6 for
// "abcdef", and a maxLength of 7. Sizes beyond 32 bits are reported as UINT32_MAX.
FilterResult GetStringLength(FilterActionDescriptor descriptor, FilterFourCC key, uint32_t* length) {
    return GetValue<std::string>("actionDescriptor.getStringLength", descriptor, key, length != nullptr,
                                 [=](Suite&, const std::string& value) {
                                     *length = uint32_t(std::min<size_t>(value.size(), UINT32_MAX));
                                     return FilterResult(FILTER_OK);
                                 });
}

FilterResult GetString(FilterActionDescriptor descriptor, FilterFourCC key, char* out, uint32_t maxLength) {
    // A maxLength of 0 is refused because there is no room for the closing zero, and maxLength - 1
    // would wrap round to the largest uint32_t.
    return GetValue<std::string>("actionDescriptor.getString", descriptor, key, out && maxLength > 0,
                                 [=](Suite&, const std::string& value) {
                                     // maxLength counts the closing zero. With maxLength 4,
                                     // "abcdef" gives count 3, so out receives "abc" and a zero,
                                     // and the shortened text is still FILTER_OK.
                                     const size_t count = std::min<size_t>(value.size(), maxLength - 1);
                                     std::memcpy(out, value.data(), count);
                                     out[count] = 0;
                                     return FilterResult(FILTER_OK);
                                 });
}

FilterResult GetBoolean(FilterActionDescriptor descriptor, FilterFourCC key, FilterBool* out) {
    return GetValue<bool>("actionDescriptor.getBoolean", descriptor, key, out != nullptr, [=](Suite&, bool value) {
        *out = value ? 1 : 0;
        return FilterResult(FILTER_OK);
    });
}

FilterResult GetEnumerated(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* type, FilterFourCC* out) {
    return GetValue<Enumerated>("actionDescriptor.getEnumerated", descriptor, key, type && out,
                                [=](Suite&, const Enumerated& value) {
                                    *type = value.type;
                                    *out = value.value;
                                    return FilterResult(FILTER_OK);
                                });
}

// Each call adopts a fresh copy of the nested descriptor under a new token. The plug-in must free
// each of them, and changes made through such a token do not reach the parent; a further putObject
// is needed for that.
FilterResult GetObject(FilterActionDescriptor descriptor, FilterFourCC key, FilterFourCC* classType,
                       FilterActionDescriptor* out) {
    return GetValue<DescriptorObject>("actionDescriptor.getObject", descriptor, key, classType && out,
                                      [=](Suite& suite, const DescriptorObject& value) {
                                          *classType = value.classType;
                                          *out = suite.Adopt(*value.descriptor);
                                          return FilterResult(FILTER_OK);
                                      });
}

// Entries are matched to the fields of FilterActionDescriptorSuite by position, so their order
// must follow that declaration.
const FilterActionDescriptorSuite kTable{
    Make,     Free,         HandleToDescriptor, AsHandle,   GetType,       HasKey,        PutInteger,
    PutFloat, PutUnitFloat, PutString,          PutBoolean, PutEnumerated, PutObject,     GetInteger,
    GetFloat, GetUnitFloat, GetStringLength,    GetString,  GetBoolean,    GetEnumerated, GetObject};

}  // namespace

const FilterActionDescriptorSuite* ActionDescriptorSuite::Table() { return &kTable; }

// The token is the address of the heap object. As live_ holds it through a unique_ptr, growth of
// the map moves only the pointer, and both the token and references into the descriptor stay good.
FilterActionDescriptor ActionDescriptorSuite::Adopt(ActionDescriptor descriptor) {
    auto owned = std::make_unique<ActionDescriptor>(std::move(descriptor));
    // Read before the move below, after which owned.get() would be null.
    auto token = reinterpret_cast<FilterActionDescriptor>(owned.get());
    live_.emplace(token, std::move(owned));
    return token;
}

// Uses the token only as a map key and never dereferences it, so an arbitrary pointer from the
// plug-in just gives null. The result points at the suite's own object and must not be kept past
// Free or EndRun.
ActionDescriptor* ActionDescriptorSuite::Find(FilterActionDescriptor token) {
    auto found = live_.find(token);
    return found == live_.end() ? nullptr : found->second.get();
}

FilterResult ActionDescriptorSuite::Free(FilterActionDescriptor token) {
    // erase returns the number of entries removed: 0 for null, for an unknown token and for one
    // already freed.
    if (live_.erase(token) == 0) {
        log_.Problem("actionDescriptor.free of " + Guard::Describe(token) + ", which is not a live descriptor");
        return FILTER_ERR_PARAM;
    }
    return FILTER_OK;
}

// Turns the bytes of a handle into a live descriptor: read, decode, adopt. The output is null
// until the last step, so a failure in either earlier step answers FILTER_ERR_PARAM and leaves no
// token behind.
FilterResult ActionDescriptorSuite::FromHandle(FilterHandle contents, FilterActionDescriptor* descriptor) {
    if (!descriptor)
        return FILTER_ERR_PARAM;
    *descriptor = nullptr;
    const auto bytes = handles_.Read(contents);
    if (!bytes)
        return FILTER_ERR_PARAM;
    auto parsed = DescriptorIntake::Decode(*bytes, "actionDescriptor.handleToDescriptor", log_);
    if (!parsed)
        return FILTER_ERR_PARAM;
    *descriptor = Adopt(std::move(*parsed));
    return FILTER_OK;
}

// Encodes the descriptor as it stands now; later puts do not change the bytes already handed over.
// A null from Give is reported as FILTER_ERR_MEMORY, apart from the FILTER_ERR_PARAM for bad
// arguments.
FilterResult ActionDescriptorSuite::AsHandle(FilterActionDescriptor descriptor, FilterHandle* contents) {
    const ActionDescriptor* found = Find(descriptor);
    if (!found || !contents)
        return FILTER_ERR_PARAM;
    *contents = handles_.Give(DescriptorCodec::Encode(*found));
    return *contents ? FilterResult(FILTER_OK) : FilterResult(FILTER_ERR_MEMORY);
}

// Common end of all setters, PutObject included. It takes the value by copy, so nothing stored
// depends on the caller's variable.
FilterResult ActionDescriptorSuite::Put(FilterActionDescriptor descriptor, FilterFourCC key,
                                        ActionDescriptor::Value value) {
    ActionDescriptor* found = Find(descriptor);
    if (!found)
        return FILTER_ERR_PARAM;
    found->Put(key, std::move(value));
    return FILTER_OK;
}

FilterResult ActionDescriptorSuite::PutObject(FilterActionDescriptor descriptor, FilterFourCC key,
                                              FilterFourCC classType, FilterActionDescriptor value) {
    const ActionDescriptor* object = Find(value);
    // Nests decides whether the object may go inside another descriptor. It is asked before
    // anything is stored, so a refusal leaves the parent as it was.
    if (!object || !DescriptorIntake::Nests(*object, "actionDescriptor.putObject", log_))
        return FILTER_ERR_PARAM;
    // Stores a copy, so the plug-in may go on to change or free the object's token without
    // affecting the parent. The copy is made before the put: a descriptor put into itself holds
    // its earlier contents, not a cycle. The parent's token is checked inside Put.
    return Put(descriptor, key, DescriptorObject{classType, std::make_shared<const ActionDescriptor>(*object)});
}

// An unknown token leaves value untouched, while a missing key sets it to null. On success it
// points into the descriptor, so it has to be used before that descriptor is changed or freed.
FilterResult ActionDescriptorSuite::Lookup(FilterActionDescriptor descriptor, FilterFourCC key,
                                           const ActionDescriptor::Value*& value) {
    const ActionDescriptor* found = Find(descriptor);
    if (!found)
        return FILTER_ERR_PARAM;
    value = found->Find(key);
    return value ? FilterResult(FILTER_OK) : FilterResult(FILTER_ERR_NO_ENTRY);
}

// Gives at most one message, with the count taken before the map is cleared. The count covers
// every adopted token still live, including those from getObject and from other suites. Clearing
// destroys the descriptors, so tokens from this run are unknown in the next.
std::vector<std::string> ActionDescriptorSuite::EndRun() {
    std::vector<std::string> problems;
    if (!live_.empty())
        problems.push_back(std::to_string(live_.size()) + " action descriptor(s) made and never freed");
    live_.clear();
    return problems;
}

}  // namespace FilterHost
