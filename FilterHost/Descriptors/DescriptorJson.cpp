#include "FilterHost/Descriptors/DescriptorJson.h"

#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/FourCharCode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace FilterHost {

namespace {

using Json = DescriptorJson::Json;

// A member name as a JSON pointer component.
std::string Escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Both characters have a meaning in a JSON pointer, so the name "a/b~" becomes "a~1b~0".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Child(const std::string& path, const std::string& name) { return path + "/" + Escaped(name); }

// Words for what stood in the wrong place. Numbers are quoted with their value, since they may
// have the right type but lie out of range, as in "the integer 3000000000".
std::string Found(const Json& json) {
    if (json.is_number_float())
        return "the number " + json.dump();
    if (json.is_number())
        return "the integer " + json.dump();
    return std::string(json.type_name()) == "null" ? "null" : std::string("a ") + json.type_name();
}

[[noreturn]] void Expected(const std::string& path, const std::string& what, const Json& found) {
    throw FormatError(path + ": expected " + what + ", found " + Found(found));
}

constexpr const char* kCodeForms = "four printable ASCII characters, or \"0x\" and eight hexadecimal digits";

// A value that is no string and a string that is no valid code both end in the same error.
FilterFourCC Code(const Json& json, const std::string& path) {
    if (json.is_string())
        if (auto code = FourCharCode::Parse(json.get<std::string>()))
            return code.value();
    Expected(path, std::string("a four-character code (") + kCodeForms + ")", json);
}

// Requires json to be an object with exactly the given members.
void RequireMembers(const Json& json, const std::string& path, std::initializer_list<const char*> names) {
    // Built up front for the messages, in the form "unit" and "value" with the quotes included.
    std::string list;
    for (const char* name : names)
        list += std::string(list.empty() ? "" : " and ") + "\"" + name + "\"";
    if (!json.is_object())
        Expected(path, "an object with " + list, json);
    // Missing names are looked for before unexpected ones, so a misspelt member is reported as the
    // missing one it should have been.
    for (const char* name : names)
        if (!json.contains(name))
            throw FormatError(path + ": the member \"" + name + "\" is missing");
    for (const auto& member : json.items()) {
        const std::string& name = member.key();
        if (std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; }) == names.end())
            throw FormatError(Child(path, name) + ": unexpected member (expected only " + list + ")");
    }
}

// Declared ahead because it and DescriptorToJson call each other.
Json ValueJson(const ActionDescriptor::Value& value);

Json DescriptorToJson(const ActionDescriptor& descriptor) {
    // Set to an object explicitly, so that a descriptor without entries gives {} and not null.
    Json json = Json::object();
    for (const auto& entry : descriptor.Entries())
        json[FourCharCode::Text(entry.key)] = ValueJson(entry.value);
    return json;
}

// JSON has no infinities and no NaN: such a number would be written as null and make the file
// unreadable, so it is refused.
double Finite(double value) {
    if (!std::isfinite(value))
        throw FormatError("the number " + std::to_string(value) + " cannot be written (not finite)");
    return value;
}

// One overload for each alternative of Value. The names written here are the ones ValueFromJson
// recognises, so the two have to change together; the name keeps an integer 1 apart from a float
// 1.
struct ValueWriter {
    Json operator()(int32_t v) const { return {{"int", v}}; }
    Json operator()(double v) const { return {{"float", Finite(v)}}; }
    Json operator()(const UnitFloat& v) const {
        return {{"unit", FourCharCode::Text(v.unit)}, {"value", Finite(v.value)}};
    }
    Json operator()(bool v) const { return {{"bool", v}}; }
    Json operator()(const std::string& v) const { return {{"text", v}}; }
    Json operator()(const Enumerated& v) const {
        return {{"enum", {{"type", FourCharCode::Text(v.type)}, {"value", FourCharCode::Text(v.value)}}}};
    }
    Json operator()(const DescriptorObject& v) const {
        // A missing nested descriptor is written as {} and is read back as an empty one.
        return {{"object",
                 {{"class", FourCharCode::Text(v.classType)},
                  {"descriptor", v.descriptor ? DescriptorToJson(*v.descriptor) : Json::object()}}}};
    }
};

Json ValueJson(const ActionDescriptor::Value& value) { return std::visit(ValueWriter{}, value); }

ActionDescriptor DescriptorFromJson(const Json& json, const std::string& path, int depth);

// Integers are accepted too, so {"float": 2} gives 2.0.
double Number(const Json& json, const std::string& path) {
    if (!json.is_number() || !std::isfinite(json.get<double>()))
        Expected(path, "a finite number", json);
    return json.get<double>();
}

ActionDescriptor::Value ValueFromJson(const Json& json, const std::string& path, int depth) {
    static const char* const kForms =
        "one of {\"int\": n}, {\"float\": x}, {\"unit\": CODE, \"value\": x}, {\"bool\": b}, {\"text\": s}, "
        "{\"enum\": {...}}, {\"object\": {...}}";
    if (!json.is_object() || json.empty())
        Expected(path, kForms, json);
    // The first member decides the kind. A unit float is the one form with two members, and since
    // either may come first, both names lead to it.
    const std::string kind = json.begin().key();
    if (kind == "unit" || kind == "value") {
        RequireMembers(json, path, {"unit", "value"});
        return UnitFloat{Code(json["unit"], Child(path, "unit")), Number(json["value"], Child(path, "value"))};
    }
    // Comes after the unit float, which needs two members; from here on a value has exactly one.
    if (json.size() != 1)
        throw FormatError(path + ": expected " + kForms + " (one member), found " + std::to_string(json.size()) +
                          " members");
    const Json& inner = json.begin().value();
    const std::string at = Child(path, kind);
    if (kind == "int") {
        // An unsigned number above the int64_t range turns negative in get<int64_t>:
        // 18446744073709551615 becomes -1 and would pass the first two range tests. The separate
        // unsigned comparison catches it.
        if (!inner.is_number_integer() || inner.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            inner.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
            (inner.is_number_unsigned() && inner.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())))
            Expected(at, "an integer from -2147483648 to 2147483647", inner);
        return int32_t(inner.get<int64_t>());
    }
    if (kind == "float")
        return Number(inner, at);
    if (kind == "bool") {
        if (!inner.is_boolean())
            Expected(at, "true or false", inner);
        return inner.get<bool>();
    }
    if (kind == "text") {
        if (!inner.is_string())
            Expected(at, "a string", inner);
        return inner.get<std::string>();
    }
    if (kind == "enum") {
        RequireMembers(inner, at, {"type", "value"});
        return Enumerated{Code(inner["type"], Child(at, "type")), Code(inner["value"], Child(at, "value"))};
    }
    if (kind == "object") {
        RequireMembers(inner, at, {"class", "descriptor"});
        // Read before the nested descriptor, so a bad class is reported ahead of errors further
        // down.
        const FilterFourCC classType = Code(inner["class"], Child(at, "class"));
        // The path grows with each level along with the depth, so an error inside a nested object
        // names the whole way to it.
        return DescriptorObject{classType, std::make_shared<const ActionDescriptor>(DescriptorFromJson(
                                               inner["descriptor"], Child(at, "descriptor"), depth + 1))};
    }
    throw FormatError(at + ": unknown kind \"" + kind + "\" (expected " + kForms + ")");
}

ActionDescriptor DescriptorFromJson(const Json& json, const std::string& path, int depth) {
    // Tested on entry, before any member is read. The outermost descriptor has depth 0, so depth
    // 32 is accepted and 33 refused, the same limit DescriptorCodec applies.
    if (depth > ActionDescriptor::kMaxDepth)
        throw FormatError(path + ": objects nested deeper than " + std::to_string(ActionDescriptor::kMaxDepth));
    if (!json.is_object())
        Expected(path, "an object of four-character keys", json);
    ActionDescriptor descriptor;
    // Entries are put in the order in which the Json type iterates its members.
    for (const auto& [name, value] : json.items()) {
        const std::string at = Child(path, name);
        const auto key = FourCharCode::Parse(name);
        if (!key)
            throw FormatError(at + ": a key must be a four-character code (" + kCodeForms + ")");
        descriptor.Put(*key, ValueFromJson(value, at, depth));
    }
    return descriptor;
}

// Refuses a member name that appears twice in one object, which the parser would otherwise
// silently resolve to the last value.
class DuplicateCheck {
public:
    // Called by the parser as it goes. The stack holds one level per object still open, so equal
    // names in different objects do not clash. Returning true tells the parser to keep what it has
    // read.
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            levels_.push_back({});
            break;
        case Json::parse_event_t::object_end:
            levels_.pop_back();
            break;
        case Json::parse_event_t::key: {
            Level& level = levels_.back();
            // Recorded before the test, so that Path() ends in the repeated name.
            level.last = parsed.get<std::string>();
            if (!level.seen.insert(level.last).second)
                throw FormatError(Path() + ": the member appears twice");
            break;
        }
        default:
            break;
        }
        return true;
    }

private:
    struct Level {
        std::set<std::string> seen;
        std::string last;
    };
    // Joins the current member of each open object, outermost first; arrays add no component.
    std::string Path() const {
        std::string path;
        for (const Level& level : levels_)
            path = Child(path, level.last);
        return path;
    }
    std::vector<Level> levels_;
};

}  // namespace

Json DescriptorJson::ToJson(const ActionDescriptor& descriptor) { return DescriptorToJson(descriptor); }

ActionDescriptor DescriptorJson::FromJson(const Json& json, const std::string& path) {
    // The caller's path, such as "/descriptor", becomes the start of the paths in error messages,
    // and counting of levels begins at 0.
    return DescriptorFromJson(json, path, 0);
}

std::string DescriptorJson::Dump(const Json& document) {
    try {
        // Indents by two spaces. The library throws type_error on a string that is not valid
        // UTF-8, which can happen because texts from a plug-in's bytes are not checked when
        // decoded.
        return document.dump(2) + "\n";
    } catch (const Json::type_error& error) {
        throw FormatError(std::string("a text is not valid UTF-8 (") + error.what() + ")");
    }
}

Json DescriptorJson::Parse(const std::string& text) {
    try {
        return Json::parse(text, DuplicateCheck{});
    } catch (const Json::exception& error) {  // syntax errors, and numbers out of range
        std::string what = error.what();
        // Drops the library's own tag, so "[json.exception.parse_error.101] parse error ..."
        // starts at "parse error". A message without that beginning is kept whole.
        if (const size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        throw FormatError(what);
    }
}

}  // namespace FilterHost
