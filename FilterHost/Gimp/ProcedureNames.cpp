#include "FilterHost/Gimp/ProcedureNames.h"

#include <algorithm>
#include <stdexcept>

namespace FilterHost {

namespace {

bool TakesAny(const BundleInfo& info, std::initializer_list<const char*> modes) {
    return std::any_of(modes.begin(), modes.end(), [&](const char* mode) {
        return std::find(info.modes.begin(), info.modes.end(), mode) != info.modes.end();
    });
}

std::string Described(const Document& document) {
    const char* kind = document.colorPlanes == 1 ? "gray" : "RGB";
    const char* depth = document.depth == 32 ? "32-bit float" : document.depth == 16 ? "16-bit" : "8-bit";
    return std::string(depth) + " " + kind;
}

}  // namespace

std::string ProcedureNames::Procedure(const BundleInfo& info) {
    std::string name = "plug-in-filterapi-";
    for (const char c : info.identifier) {
        const bool separator = c == '.' || c == '_';
        name += separator ? '-' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name;
}

std::string ProcedureNames::MenuPath(const BundleInfo& info) {
    return "<Image>/Filters/" + (info.category.empty() ? std::string("Generic") : info.category);
}

std::string ProcedureNames::ImageTypes(const BundleInfo& info) {
    std::string types;
    if (TakesAny(info, {"rgb", "rgb48", "rgb96"}))
        types = "RGB*";
    if (TakesAny(info, {"gray", "gray16", "gray32"}))
        types += types.empty() ? "GRAY*" : ", GRAY*";
    return types;
}

std::string ProcedureNames::ModeOf(const Document& document) {
    if (document.colorPlanes == 1)
        return document.depth == 8 ? "gray" : "gray" + std::to_string(document.depth);
    return document.depth == 8 ? "rgb" : "rgb" + std::to_string(document.depth * 3);
}

void ProcedureNames::RequireMode(const BundleInfo& info, const Document& document) {
    const std::string mode = ModeOf(document);
    if (std::find(info.modes.begin(), info.modes.end(), mode) != info.modes.end())
        return;
    std::string taken;
    for (const std::string& each : info.modes)
        taken += (taken.empty() ? "" : ", ") + each;
    throw std::runtime_error(info.name + " does not take " + Described(document) + " layers (it takes " +
                             (taken.empty() ? std::string("none") : taken) + ")");
}

}  // namespace FilterHost
