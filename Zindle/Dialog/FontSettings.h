#pragma once

#include "OVParam/Parameters.h"

#include <wx/colour.h>
#include <wx/font.h>

namespace Zindle {

// The bubble's text font and colour as the font dialog shows and returns them. The codes are
// those the drawing reads back (BubbleFont), so a font confirmed unchanged keeps its style,
// family and weight.
class FontSettings {
public:
    // The toolkit's font of the settings, as the font dialog starts with it: the stored size and
    // the installed family the stored face is drawn in ("Arial" may be "Liberation Sans").
    static wxFont Font(const OV::Host::Param::Parameters& set);
    // The face name, point size (a whole number), underline, style, family and weight, in this
    // order; a style, family or weight without a code leaves its entry as it was.
    static void Store(OV::Host::Param::Parameters& set, const wxFont& font);
    static wxColour TextColour(const OV::Host::Param::Parameters& set);
    static void StoreTextColour(OV::Host::Param::Parameters& set, const wxColour& colour);
};

}  // namespace Zindle
