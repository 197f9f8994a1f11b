#include "Zindle/Dialog/FontSettings.h"

#include "Zindle/Canvas/FontFamilies.h"
#include "Zindle/Dialog/FaceNameText.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Geometry/ColorByte.h"
#include "Zindle/Settings/BubbleParameters.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <optional>

namespace Zindle {

using OV::Host::Param::Color;
using OV::Host::Param::Parameters;

namespace {

// These numbers are what the settings store, so changing one changes the meaning of values stored
// earlier. The same holds for the two tables below.
std::optional<int32_t> StyleCode(wxFontStyle style) {
    switch (style) {
    case wxFONTSTYLE_SLANT:
        return 2;
    case wxFONTSTYLE_ITALIC:
        return 1;
    case wxFONTSTYLE_NORMAL:
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> FamilyCode(wxFontFamily family) {
    switch (family) {
    case wxFONTFAMILY_DEFAULT:
        return 0;
    case wxFONTFAMILY_DECORATIVE:
        return 1;
    case wxFONTFAMILY_ROMAN:
        return 2;
    case wxFONTFAMILY_SCRIPT:
        return 3;
    case wxFONTFAMILY_SWISS:
        return 4;
    case wxFONTFAMILY_MODERN:
        return 5;
    case wxFONTFAMILY_TELETYPE:
        return 6;
    case wxFONTFAMILY_UNKNOWN:
        return 7;
    default:
        return std::nullopt;
    }
}

// Covers three weights only; one between them, such as medium, has no code.
std::optional<int32_t> WeightCode(wxFontWeight weight) {
    switch (weight) {
    case wxFONTWEIGHT_BOLD:
        return 2;
    case wxFONTWEIGHT_LIGHT:
        return 1;
    case wxFONTWEIGHT_NORMAL:
        return 0;
    default:
        return std::nullopt;
    }
}

// Choosing a medium font while the entry holds 2 for bold therefore leaves the 2 in place.
void StoreCode(Parameters& set, BubbleParameters::Index index, std::optional<int32_t> code) {
    if (code)
        set.entries[index].value.SetInt(*code);
}

// Maps 0 to 0.0 and 255 to exactly 1.0; 51 becomes 0.2.
double Component(unsigned char byte) { return byte / 255.0; }

wxFontFamily FamilyOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTFAMILY_DECORATIVE;
    case 2:
        return wxFONTFAMILY_ROMAN;
    case 3:
        return wxFONTFAMILY_SCRIPT;
    case 4:
        return wxFONTFAMILY_SWISS;
    case 5:
        return wxFONTFAMILY_MODERN;
    case 6:
        return wxFONTFAMILY_TELETYPE;
    case 7:
        return wxFONTFAMILY_UNKNOWN;
    default:
        return wxFONTFAMILY_DEFAULT;
    }
}

wxFontStyle StyleOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTSTYLE_ITALIC;
    case 2:
        return wxFONTSTYLE_SLANT;
    default:
        return wxFONTSTYLE_NORMAL;
    }
}

wxFontWeight WeightOf(int32_t value) {
    switch (value) {
    case 1:
        return wxFONTWEIGHT_LIGHT;
    case 2:
        return wxFONTWEIGHT_BOLD;
    default:
        return wxFONTWEIGHT_NORMAL;
    }
}

// The stored face as the installed family the drawing uses for it, so the font dialog finds it
// in its list.
wxString ResolvedFace(const std::string& stored) {
    const std::string face = FaceNameText::Decode(stored).utf8_string();
    return wxString::FromUTF8(ZindleCanvas::FontFamilies::Resolved(face));
}

}  // namespace

wxFont FontSettings::Font(const Parameters& set) {
    const BubbleSettings s = BubbleSettings::FromParameters(set);
    return wxFont(wxFontInfo(BubbleGeometry::PointSize(s.fontSize, 1.0))
                      .Family(FamilyOf(s.fontFamily))
                      .Style(StyleOf(s.fontStyle))
                      .Weight(WeightOf(s.fontWeight))
                      .Underlined(s.fontUnderline)
                      .FaceName(ResolvedFace(s.fontFacename))
                      .Encoding(wxFONTENCODING_DEFAULT));
}

void FontSettings::Store(Parameters& set, const wxFont& font) {
    // The face name is stored in its encoded form, so readers of this entry must decode it.
    set.entries[BubbleParameters::FontFacename].value.text = FaceNameText::Encode(font.GetFaceName());
    set.entries[BubbleParameters::FontSize].value.SetFloat(font.GetPointSize());
    set.entries[BubbleParameters::FontUnderline].value.SetBool(font.GetUnderlined());
    StoreCode(set, BubbleParameters::FontStyle, StyleCode(font.GetStyle()));
    StoreCode(set, BubbleParameters::FontFamily, FamilyCode(font.GetFamily()));
    StoreCode(set, BubbleParameters::FontWeight, WeightCode(font.GetWeight()));
}

wxColour FontSettings::TextColour(const Parameters& set) {
    const Color c = set.entries[BubbleParameters::TextColor].value.AsColor();
    // The set holds no transparency, so the colour is always opaque; StoreTextColour likewise
    // drops the alpha it is given.
    return wxColour(ColorByte(c.red), ColorByte(c.green), ColorByte(c.blue), wxALPHA_OPAQUE);
}

void FontSettings::StoreTextColour(Parameters& set, const wxColour& colour) {
    set.entries[BubbleParameters::TextColor].value.SetColor(
        {Component(colour.Red()), Component(colour.Green()), Component(colour.Blue())});
}

}  // namespace Zindle
