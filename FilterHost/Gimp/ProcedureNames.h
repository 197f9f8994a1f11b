#pragma once

#include "FilterHost/Documents/Document.h"
#include "FilterHost/Plugins/BundleInfo.h"

#include <string>

namespace FilterHost {

// How a plug-in of the interface appears in GIMP: its procedure's name, its menu and the image
// types its bundle's modes allow.
class ProcedureNames {
public:
    // "plug-in-filterapi-" and the identifier with dots (and underscores, which GIMP's names
    // do not hold) as dashes, in lower case.
    static std::string Procedure(const BundleInfo& info);
    // "<Image>/Filters/<category>", or "<Image>/Filters/Generic" for a bundle without one.
    static std::string MenuPath(const BundleInfo& info);
    // GIMP's image types for the modes: "RGB*" for any RGB mode, "GRAY*" for any gray one,
    // comma-separated; empty when the plug-in takes neither.
    static std::string ImageTypes(const BundleInfo& info);
    // The mode of the bundle's list that a document is: "rgb", "rgb48", "rgb96", "gray",
    // "gray16" or "gray32".
    static std::string ModeOf(const Document& document);
    // Throws std::runtime_error, naming the modes the plug-in takes, unless it takes document's.
    static void RequireMode(const BundleInfo& info, const Document& document);
};

}  // namespace FilterHost
