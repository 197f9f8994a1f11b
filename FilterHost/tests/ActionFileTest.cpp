// Action files: the JSON form of descriptors, round trips, and malformed files.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Base/FormatError.h"
#include "FilterHost/Descriptors/ActionFile.h"
#include "FilterHost/Descriptors/FourCharCode.h"
#include "FilterHost/Testing/CodeTable.h"
#include "FilterHost/Testing/DescriptorHarness.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace FilterHost::Testing {
namespace {

using ::testing::HasSubstr;

// Holds one entry for each of the seven kinds the tests read: unit, float, int, bool, text, enum
// and object. Short codes are padded with spaces to four characters, as in "Rd  ".
const char* const kRecorded = R"({
  "plugin": "com.orvane.zindle",
  "descriptor": {
    "ZnEw": {"unit": "#Prc", "value": 100.0},
    "ZnEt": {"float": 2.0},
    "ZnFs": {"int": -3},
    "ZnSh": {"bool": true},
    "ZnTx": {"text": "Hi \u00e9"},
    "ZnEl": {"enum": {"type": "Znab", "value": "Znac"}},
    "ZnFc": {"object": {"class": "RGBC", "descriptor": {"Rd  ": {"float": 1.0}, "Grn ": {"int": 255}}}},
    "Aaaa": {"int": 1}
  }
})";

// Goes from text to descriptor, then back by two routes, through a file and through the text
// alone.
TEST(ActionFileTest, ParsesEveryKindInFileOrderAndWritesItBackUnchanged) {
    const ActionFile action = ActionFile::Parse(kRecorded);
    EXPECT_EQ(action.plugin, "com.orvane.zindle");
    std::vector<FilterFourCC> keys;
    for (const auto& entry : action.descriptor.Entries())
        keys.push_back(entry.key);
    // "Aaaa" stands last in the file although it sorts first, so a reader that walked the members
    // through a sorted map, as nlohmann::json keeps them by default, would fail here.
    EXPECT_EQ(keys, (std::vector<FilterFourCC>{Code("ZnEw"), Code("ZnEt"), Code("ZnFs"), Code("ZnSh"), Code("ZnTx"),
                                               Code("ZnEl"), Code("ZnFc"), Code("Aaaa")}));
    // Wrapping the expected value in Value makes the comparison cover the kind as well as the
    // number: a plain float of 100.0 would not be equal.
    EXPECT_EQ(*action.descriptor.Find(Code("ZnEw")), ActionDescriptor::Value(UnitFloat{FILTER_UNIT_PERCENT, 100.0}));
    EXPECT_EQ(*action.descriptor.Find(Code("ZnTx")), ActionDescriptor::Value(std::string("Hi \xc3\xa9")));
    // std::get throws if the entry holds another kind, so this line also checks that the object
    // was read as one. The reference points into action, which must outlive it.
    const auto& color = std::get<DescriptorObject>(*action.descriptor.Find(Code("ZnFc")));
    EXPECT_EQ(color.classType, FILTER_CLASS_RGB_COLOR);
    // The cast picks the integer alternative: 255 was written as "int" and must not turn into a
    // float like its neighbour "Rd  ".
    EXPECT_EQ(*color.descriptor->Find(Code("Grn ")), ActionDescriptor::Value(int32_t(255)));

    TempFolder folder;
    action.Write(folder / "copy.json");
    const ActionFile again = ActionFile::Read(folder / "copy.json");
    EXPECT_EQ(again.plugin, action.plugin);
    EXPECT_EQ(again.descriptor, action.descriptor);
    // Repeats the round trip without a file, so a fault in the text form can be told from one in
    // reading or writing files.
    EXPECT_EQ(ActionFile::Parse(action.Text()).descriptor, action.descriptor);
}

// Every code, whatever its bytes, is written in one of the two text forms and reads back as
// the same code, in every place of a descriptor that holds one.
TEST(ActionFileTest, EveryCodeRoundTripsInTheFormItsBytesAllow) {
    // One folder serves all cases, so from the second case on, Write has to replace the codes.json
    // of the case before.
    TempFolder folder;
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FourCharCode::Text(c.code), c.text);
        EXPECT_EQ(FourCharCode::Parse(c.text), c.code);

        // The code under test is put in as a key, an enum's type and value, a unit, an object's
        // class and a key inside that object; the checks below look at each place.
        const ActionFile action{"p", EveryPlaceOf(c.code)};
        action.Write(folder / "codes.json");
        EXPECT_EQ(ActionFile::Read(folder / "codes.json").descriptor, action.descriptor);

        // Parsed with the JSON library rather than with ActionFile, so that a mistake made alike
        // in writing and reading cannot cancel itself out.
        const nlohmann::json written = nlohmann::json::parse(action.Text())["descriptor"];
        EXPECT_EQ(written[c.text]["int"], 7);
        EXPECT_EQ(written["Enum"]["enum"], (nlohmann::json{{"type", c.text}, {"value", c.text}}));
        EXPECT_EQ(written["Unit"]["unit"], c.text);
        EXPECT_EQ(written["Objc"]["object"]["class"], c.text);
        EXPECT_EQ(written["Objc"]["object"]["descriptor"][c.text]["float"], 0.5);
    }
}

// The hexadecimal form is read for any code, in either case of its digits; a printable code
// read that way is written back as its four characters.
TEST(ActionFileTest, TheHexadecimalFormIsReadForPrintableCodesToo) {
    // The key's bytes 5A 6E 61 61 spell "Znaa", and 5a 6e 61 62 spell "Znab". The value mixes the
    // case of its digits, and its bytes lie outside ASCII, so it has no four-character form.
    const ActionFile action = ActionFile::Parse(R"({"plugin": "p", "descriptor": {
        "0x5A6E6161": {"enum": {"type": "0x5a6e6162", "value": "0xffFEfdfc"}}}})");
    EXPECT_EQ(*action.descriptor.Find(Code("Znaa")),
              ActionDescriptor::Value(Enumerated{Code("Znab"), FilterFourCC(0xFFFEFDFC)}));
    // Writing settles on one form whatever was read: "0x5a6e6162" comes back as "Znab", and
    // "0xffFEfdfc" as "0xFFFEFDFC" with capital digits.
    const nlohmann::json written = nlohmann::json::parse(action.Text())["descriptor"];
    EXPECT_EQ(written["Znaa"]["enum"], (nlohmann::json{{"type", "Znab"}, {"value", "0xFFFEFDFC"}}));
}

// Takes what goes between the descriptor's braces, without the braces themselves; an empty string
// gives a valid file with an empty descriptor.
std::string WithDescriptor(const std::string& members) { return R"({"plugin": "p", "descriptor": {)" + members + "}}"; }

// The cases sit just outside what is accepted: 2147483648 is one more than an int32_t holds, and
// the hexadecimal near misses have seven or nine digits, a capital X, a G, a sign or a space, some
// of which a lenient number parser would take. The first text is 16 characters long, so its end is
// met at column 17.
TEST(ActionFileTest, MalformedFilesSayWhatIsWrongAndWhere) {
    // The message is only a part of the expected error text, mostly the path of the offending
    // member followed by the complaint. Errors from the JSON parser itself, such as the overflow
    // of 1e400, are matched without a path.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"plugin\": \"p\", ", "parse error at line 1, column 17"},
        {"[]", "expected an object {\"plugin\""},
        {R"({"descriptor": {}})", "/plugin: the member is missing"},
        {R"({"plugin": 7, "descriptor": {}})", "/plugin: expected the plug-in's identifier"},
        {R"({"plugin": "p", "descriptor": {}, "extra": 1})", "/extra: unexpected member"},
        {R"({"plugin": "p", "descriptor": []})",
         "/descriptor: expected an object of four-character keys, found a array"},
        {WithDescriptor(R"("ZnE": {"int": 1})"), "/descriptor/ZnE: a key must be a four-character code"},
        {WithDescriptor(R"("ZnEw": {"int": 1.5})"),
         "/descriptor/ZnEw/int: expected an integer from -2147483648 to 2147483647, found the number 1.5"},
        {WithDescriptor(R"("ZnEw": {"int": 2147483648})"), "/descriptor/ZnEw/int: expected an integer"},
        {WithDescriptor(R"("ZnEw": {"float": "2"})"),
         "/descriptor/ZnEw/float: expected a finite number, found a string"},
        {WithDescriptor(R"("ZnEw": {"float": 1e400})"), "number overflow parsing '1e400'"},
        {WithDescriptor(R"("ZnEw": {"unit": "%", "value": 3})"),
         "/descriptor/ZnEw/unit: expected a four-character code"},
        {WithDescriptor(R"("0x0000000": {"int": 1})"), "/descriptor/0x0000000: a key must be a four-character code"},
        {WithDescriptor(R"("0x000000000": {"int": 1})"),
         "/descriptor/0x000000000: a key must be a four-character code"},
        {WithDescriptor(R"("0X00000000": {"int": 1})"), "/descriptor/0X00000000: a key must be a four-character code"},
        {WithDescriptor(R"("ZnEl": {"enum": {"type": "Znab", "value": "0x0000000G"}})"),
         "/descriptor/ZnEl/enum/value: expected a four-character code (four printable ASCII characters, or \"0x\" and "
         "eight hexadecimal digits), found a string"},
        {WithDescriptor(R"("ZnEl": {"enum": {"type": "1x00000000", "value": "Znac"}})"),
         "/descriptor/ZnEl/enum/type: expected a four-character code"},
        {WithDescriptor(R"("ZnEw": {"unit": "0x-0000001", "value": 3})"),
         "/descriptor/ZnEw/unit: expected a four-character code"},
        {WithDescriptor(R"("ZnFc": {"object": {"class": "0x 0000000", "descriptor": {}}})"),
         "/descriptor/ZnFc/object/class: expected a four-character code"},
        {WithDescriptor(R"("ZnEw": {"unit": "#Prc"})"), "/descriptor/ZnEw: the member \"value\" is missing"},
        {WithDescriptor(R"("ZnEw": {"bool": 1})"),
         "/descriptor/ZnEw/bool: expected true or false, found the integer 1"},
        {WithDescriptor(R"("ZnEw": {"text": null})"), "/descriptor/ZnEw/text: expected a string, found null"},
        {WithDescriptor(R"("ZnEl": {"enum": {"type": "Znab"}})"),
         "/descriptor/ZnEl/enum: the member \"value\" is missing"},
        {WithDescriptor(R"("ZnFc": {"object": {"class": "RGBC", "descriptor": {"Rd  ": {"colour": 1}}}})"),
         "/descriptor/ZnFc/object/descriptor/Rd  /colour: unknown kind \"colour\""},
        {WithDescriptor(R"("ZnEw": {"int": 1, "float": 2})"), "/descriptor/ZnEw: expected one of"},
        {WithDescriptor(R"("ZnEw": {"int": 1}, "ZnEw": {"int": 2})"), "/descriptor/ZnEw: the member appears twice"},
    };
    for (const auto& c : cases) {
        try {
            ActionFile::Parse(c.text);
            // Reports the case and carries on, so one run shows every text that was wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
        }
    }
}

TEST(ActionFileTest, NestingIsLimited) {
    std::string text = R"({"Aaaa": {"int": 1}})";
    // Each pass wraps the text in one more object, and the bound is inclusive, so kMaxDepth + 1
    // objects enclose the innermost entry: with a limit of 2 there would be three.
    for (int i = 0; i <= ActionDescriptor::kMaxDepth; ++i)
        text = R"({"Objc": {"object": {"class": "Pnt ", "descriptor": )" + text + "}}}";
    // The text already has its own braces, so it cannot go through WithDescriptor, which adds a
    // pair.
    EXPECT_THROW(ActionFile::Parse(R"({"plugin": "p", "descriptor": )" + text + "}"), FormatError);
}

TEST(ActionFileTest, ReadErrorsNameTheFileAndWritingRefusesWhatJsonCannotHold) {
    TempFolder folder;
    // A boolean is not taken for an integer, which gives a fault at a known path.
    const auto file = folder.Write("bad.json", WithDescriptor(R"("ZnEw": {"int": true})"));
    try {
        ActionFile::Read(file);
        ADD_FAILURE() << "a malformed file was read";
    } catch (const FileError& error) {
        // Parse knows no file and throws a FormatError; Read must turn that into a FileError that
        // puts the file's path in front and keeps the place inside it.
        EXPECT_THAT(error.what(), HasSubstr(file.string() + ": not a valid action file: /descriptor/ZnEw/int"));
    }
    EXPECT_THROW(ActionFile::Read(folder / "missing.json"), FileError);
    try {
        // The descriptor is empty because only the identifiers matter here: the action says "p"
        // and "q" is asked for.
        ActionFile::Parse(WithDescriptor("")).RequirePlugin("q", file);
        ADD_FAILURE() << "the plug-in identifier was not checked";
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the action is for the plug-in \"p\", not for \"q\""));
    }

    ActionFile infinite{"p", {}};
    // JSON has no infinity, and the library would write null in its place, which could not be read
    // back as a number.
    infinite.descriptor.Put(Code("ZnEt"), UnitFloat{FILTER_UNIT_PIXELS, HUGE_VAL});
    EXPECT_THROW(infinite.Write(folder / "out.json"), FileError);
    // The refusal must come without leaving an empty or partial file under the target's name.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.json"));
    ActionFile notUtf8{"p", {}};
    // The byte FF occurs nowhere in valid UTF-8, so this string cannot be put into JSON text.
    notUtf8.descriptor.Put(Code("ZnTx"), std::string("\xff"));
    EXPECT_THROW(notUtf8.Write(folder / "out.json"), FileError);
}

}  // namespace
}  // namespace FilterHost::Testing
