#pragma once

#include "FilterHost/Descriptors/ActionDescriptor.h"

#include <nlohmann/json.hpp>

#include <string>

namespace FilterHost {

// Descriptors as JSON, the form of action files and of registry.json: an object whose members
// keep their order, each a four-character key (codes in either form of FourCharCode) with one of
//   {"int": n}  {"float": x}  {"unit": "#Prc", "value": x}  {"bool": b}  {"text": s}
//   {"enum": {"type": T, "value": V}}  {"object": {"class": C, "descriptor": {...}}}
class DescriptorJson {
public:
    using Json = nlohmann::ordered_json;

    // Throws FormatError for a number that is not finite.
    static Json ToJson(const ActionDescriptor& descriptor);
    // Throws FormatError naming the JSON path below path (e.g. "/descriptor") of the first
    // member that is not as above; nesting is limited to ActionDescriptor::kMaxDepth.
    static ActionDescriptor FromJson(const Json& json, const std::string& path);

    // The JSON text of the document, or FormatError when a text is not valid UTF-8.
    static std::string Dump(const Json& document);
    // Parses JSON text; throws FormatError with the line and column of a syntax error, a number
    // too large for a double, or the path of a member that appears twice in one object.
    static Json Parse(const std::string& text);
};

}  // namespace FilterHost
