#include "Zindle/Dialog/FontSettings.h"

#include "Zindle/Dialog/FaceNameText.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gtest/gtest.h>

namespace {

using namespace Zindle;

using OV::Host::Param::Parameters;

class FontSettingsTest : public ::testing::Test {
protected:
    FontSettingsTest() { BubbleParameters::Define(set); }

    int32_t Int(BubbleParameters::Index index) const { return set.entries[index].value.AsInt(); }

    Parameters set;
};

// The font dialog confirmed without a change: the size becomes a whole number, the colour goes
// through bytes, and style and weight keep their codes. (The family is what the toolkit reports
// for the face: on GTK a named face has the default family, so it is not compared here.)
TEST_F(FontSettingsTest, UnchangedFontRoundTripsThroughTheDialogsForms) {
    set.entries[BubbleParameters::FontSize].value.SetFloat(24.5);
    set.entries[BubbleParameters::TextColor].value.SetColor({0.5, 1.0, 0.0});
    set.entries[BubbleParameters::FontStyle].value.SetInt(1);
    set.entries[BubbleParameters::FontWeight].value.SetInt(2);
    set.entries[BubbleParameters::FontUnderline].value.SetBool(true);

    const wxFont font = FontSettings::Font(set);
    FontSettings::Store(set, font);
    FontSettings::StoreTextColour(set, FontSettings::TextColour(set));

    EXPECT_DOUBLE_EQ(set.entries[BubbleParameters::FontSize].value.AsFloat(), 24.0);
    const auto colour = set.entries[BubbleParameters::TextColor].value.AsColor();
    EXPECT_DOUBLE_EQ(colour.red, 127 / 255.0);
    EXPECT_DOUBLE_EQ(colour.green, 1.0);
    EXPECT_EQ(Int(BubbleParameters::FontStyle), 1);
    EXPECT_EQ(Int(BubbleParameters::FontWeight), 2);
    EXPECT_TRUE(set.entries[BubbleParameters::FontUnderline].value.AsBool());
}

// A weight the drawing has no code for (semibold) leaves the stored weight alone.
TEST_F(FontSettingsTest, UncodedWeightKeepsTheEntry) {
    set.entries[BubbleParameters::FontWeight].value.SetInt(1);
    wxFont font = FontSettings::Font(set);
    font.SetWeight(wxFONTWEIGHT_SEMIBOLD);
    FontSettings::Store(set, font);
    EXPECT_EQ(Int(BubbleParameters::FontWeight), 1);
}

// A face name that is not valid text in the settings gives the toolkit's default face, and what
// is stored back is valid text; a face the platform's encoding cannot hold survives the trip.
TEST_F(FontSettingsTest, FaceNamesThatAreNotValidText) {
    set.entries[BubbleParameters::FontFacename].value.text = "\xff\xfe\x80";
    FontSettings::Store(set, FontSettings::Font(set));
    const std::string stored = set.entries[BubbleParameters::FontFacename].value.text;
    EXPECT_EQ(std::string(wxString::FromUTF8(stored).utf8_str()), stored);

    const wxString face = wxString::FromUTF8("Liberation S\xc3\xa4ns \xe2\x9c\x93");
    EXPECT_EQ(FaceNameText::Decode(FaceNameText::Encode(face)), face);
    EXPECT_EQ(FaceNameText::Decode("\xff\xfe"), wxString());
}

}  // namespace
