// The read and write procedures of the descriptor parameters through their C tables, and the
// bytes of descriptors in handles.
#include "FilterHost/Descriptors/DescriptorCodec.h"
#include "FilterHost/Testing/DescriptorHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace FilterHost::Testing {
namespace {

using ::testing::HasSubstr;

// Drives the descriptor procedures as a plug-in would and checks the byte format behind them. On
// the write side a token is opened, filled by put calls and closed, which turns it into a handle;
// on the read side a handle is opened as a token, getKeyProc steps from entry to entry, a getter
// takes the current value, and closing ends it. Handles belong to the caller, who disposes of them
// through the harness's service. The codec tests skip the tables and build valid and malformed
// bytes by hand.
class DescriptorProcsTest : public ::testing::Test {
protected:
    // Writes a descriptor with every kind of value, a colour object among them, as the plug-in
    // records its settings.
    FilterHandle RecordEveryKind() {
        // The colour has to be finished first, because putObjectProc takes the handle of a closed
        // descriptor and not an open token.
        FilterWriteDescriptor color = h.write.openWriteDescriptorProc();
        const double one = 1.0, half = 0.5, width = 100.0, edge = 2.0;
        h.write.putFloatProc(color, FILTER_KEY_RED, &one);
        h.write.putFloatProc(color, FILTER_KEY_GREEN, &half);
        h.write.putFloatProc(color, FILTER_KEY_BLUE, &one);
        FilterHandle colorHandle = nullptr;
        EXPECT_EQ(h.write.closeWriteDescriptorProc(color, &colorHandle), FILTER_OK);

        FilterWriteDescriptor token = h.write.openWriteDescriptorProc();
        EXPECT_NE(token, nullptr);
        EXPECT_EQ(h.write.putUnitFloatProc(token, Code("ZnEw"), FILTER_UNIT_PERCENT, &width), FILTER_OK);
        EXPECT_EQ(h.write.putIntegerProc(token, Code("ZnFs"), -7), FILTER_OK);
        EXPECT_EQ(h.write.putFloatProc(token, Code("ZnEt"), &edge), FILTER_OK);
        EXPECT_EQ(h.write.putBooleanProc(token, Code("ZnSh"), 1), FILTER_OK);
        FilterHandle text = h.TextHandle("Hello, \xc3\xa9");
        EXPECT_EQ(h.write.putTextProc(token, Code("ZnTx"), text), FILTER_OK);
        // The text can be disposed of while the descriptor is still open: putTextProc has taken
        // the bytes by then, and the reading test finds them intact. The same holds for the colour
        // handle below.
        h.service.Dispose(text);
        EXPECT_EQ(h.write.putEnumeratedProc(token, Code("ZnEl"), Code("Znab"), Code("Znac")), FILTER_OK);
        EXPECT_EQ(h.write.putObjectProc(token, Code("ZnFc"), FILTER_CLASS_RGB_COLOR, colorHandle), FILTER_OK);
        h.service.Dispose(colorHandle);
        FilterHandle contents = nullptr;
        EXPECT_EQ(h.write.closeWriteDescriptorProc(token, &contents), FILTER_OK);
        return contents;
    }

    // Collects the keys from the token's current position to the end, and their types if asked.
    // The token is used up afterwards, since getKeyProc only moves forward.
    std::vector<FilterFourCC> Keys(FilterReadDescriptor token, std::vector<FilterFourCC>* types = nullptr) {
        std::vector<FilterFourCC> keys;
        FilterFourCC key = 0, type = 0;
        int32_t flags = -1;
        while (h.read.getKeyProc(token, &key, &type, &flags)) {
            keys.push_back(key);
            if (types)
                types->push_back(type);
        }
        return keys;
    }

    DescriptorHarness h;
};

TEST_F(DescriptorProcsTest, EveryKindIsReadBackInRecordedOrderWithItsType) {
    FilterHandle contents = RecordEveryKind();
    ASSERT_NE(contents, nullptr);
    // The list of expected keys ends with a 0 entry. It names just one key, yet the other entries
    // are still delivered.
    const FilterFourCC expected[] = {Code("ZnEw"), 0};
    FilterReadDescriptor token = h.read.openReadDescriptorProc(contents, expected);
    ASSERT_NE(token, nullptr);
    FilterFourCC key = 0, type = 0, unit = 0;
    int32_t flags = -1;

    // Fatal, because the getters below read whatever entry the last getKeyProc stopped at; they do
    // not move on themselves. The order of the checks therefore has to follow the order in
    // RecordEveryKind.
    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(key, Code("ZnEw"));
    EXPECT_EQ(type, FILTER_TYPE_UNIT_FLOAT);
    EXPECT_EQ(flags, 0);
    double number = 0;
    EXPECT_EQ(h.read.getUnitFloatProc(token, &unit, &number), FILTER_OK);
    EXPECT_EQ(unit, FILTER_UNIT_PERCENT);
    EXPECT_EQ(number, 100.0);

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    int32_t integer = 0;
    EXPECT_EQ(h.read.getIntegerProc(token, &integer), FILTER_OK);
    EXPECT_EQ(integer, -7);

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(h.read.getFloatProc(token, &number), FILTER_OK);
    EXPECT_EQ(number, 2.0);

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    FilterBool flag = 0;
    EXPECT_EQ(h.read.getBooleanProc(token, &flag), FILTER_OK);
    EXPECT_EQ(flag, 1);

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    FilterHandle text = nullptr;
    EXPECT_EQ(h.read.getTextProc(token, &text), FILTER_OK);
    // The accented letter is two bytes in UTF-8, so this also shows that text passes through byte
    // for byte.
    EXPECT_EQ(h.Bytes(text), "Hello, \xc3\xa9");
    h.service.Dispose(text);

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    FilterFourCC item = 0;
    EXPECT_EQ(h.read.getEnumeratedProc(token, &item), FILTER_OK);
    // Only the item comes back; the enumeration's own type, Znab, is not among the getter's
    // results.
    EXPECT_EQ(item, Code("Znac"));

    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(type, FILTER_TYPE_OBJECT);
    FilterFourCC classType = 0;
    FilterHandle object = nullptr;
    EXPECT_EQ(h.read.getObjectProc(token, &classType, &object), FILTER_OK);
    EXPECT_EQ(classType, FILTER_CLASS_RGB_COLOR);
    // The object arrives as a handle of its own, which is opened with a second token while the
    // outer one stays open.
    FilterReadDescriptor nested = h.read.openReadDescriptorProc(object, nullptr);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Keys(nested), (std::vector<FilterFourCC>{FILTER_KEY_RED, FILTER_KEY_GREEN, FILTER_KEY_BLUE}));
    EXPECT_EQ(h.read.closeReadDescriptorProc(nested), FILTER_OK);
    h.service.Dispose(object);

    EXPECT_FALSE(h.read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(h.read.closeReadDescriptorProc(token), FILTER_OK);
    h.service.Dispose(contents);
    // Two separate accounts are settled here: EndRun reports tokens left open, and TakeProblems
    // reports handles that were not disposed of. Both come last so that the closing and disposing
    // above count.
    EXPECT_TRUE(h.procs.EndRun().empty());
    EXPECT_TRUE(h.service.TakeProblems({}).empty()) << "every handle was disposed";
}

TEST_F(DescriptorProcsTest, PuttingAKeyAgainReplacesItsValueInPlace) {
    FilterWriteDescriptor token = h.write.openWriteDescriptorProc();
    h.write.putIntegerProc(token, Code("AAAA"), 1);
    h.write.putIntegerProc(token, Code("BBBB"), 2);
    // The second put for AAAA changes the type as well as the value. The key keeps its first
    // place, so the types read back as boolean, integer.
    h.write.putBooleanProc(token, Code("AAAA"), 0);
    FilterHandle contents = nullptr;
    ASSERT_EQ(h.write.closeWriteDescriptorProc(token, &contents), FILTER_OK);
    std::vector<FilterFourCC> types;
    FilterReadDescriptor reader = h.read.openReadDescriptorProc(contents, nullptr);
    EXPECT_EQ(Keys(reader, &types), (std::vector<FilterFourCC>{Code("AAAA"), Code("BBBB")}));
    EXPECT_EQ(types, (std::vector<FilterFourCC>{FILTER_TYPE_BOOLEAN, FILTER_TYPE_INTEGER}));
    h.read.closeReadDescriptorProc(reader);
    h.service.Dispose(contents);
}

TEST_F(DescriptorProcsTest, AGetterOfTheWrongTypeFailsAndCloseAnswersTheFirstError) {
    FilterHandle contents = RecordEveryKind();
    FilterReadDescriptor token = h.read.openReadDescriptorProc(contents, nullptr);
    FilterFourCC key = 0, type = 0, unit = 0;
    int32_t flags = 0, integer = 0;
    double number = 0;
    // No entry is current until getKeyProc has been called once, and a getter then answers as for
    // a wrong type.
    EXPECT_EQ(h.read.getIntegerProc(token, &integer), DescriptorProcs::kWrongType) << "before the first key";
    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));  // a unit float
    EXPECT_EQ(h.read.getFloatProc(token, &number), DescriptorProcs::kWrongType);
    // The failed getFloatProc did not consume the entry, so a caller may try another getter on the
    // same key.
    EXPECT_EQ(h.read.getUnitFloatProc(token, &unit, &number), FILTER_OK) << "the right getter still works";
    ASSERT_TRUE(h.read.getKeyProc(token, &key, &type, &flags));  // an integer
    EXPECT_EQ(h.read.getIntegerProc(token, nullptr), FILTER_ERR_PARAM);
    // The calls so far failed with wrong type, wrong type and bad parameter. Close answers the
    // first of them, although later calls succeeded, and the token is gone even when close returns
    // an error.
    EXPECT_EQ(h.read.closeReadDescriptorProc(token), DescriptorProcs::kWrongType);
    EXPECT_EQ(h.read.closeReadDescriptorProc(token), FILTER_ERR_PARAM) << "already closed";
    h.service.Dispose(contents);
}

TEST_F(DescriptorProcsTest, AHandleThatHoldsNoDescriptorOpensNothing) {
    FilterHandle garbage = h.TextHandle("not a descriptor");
    EXPECT_EQ(h.read.openReadDescriptorProc(garbage, nullptr), nullptr);
    EXPECT_EQ(h.read.openReadDescriptorProc(nullptr, nullptr), nullptr);
    FilterWriteDescriptor token = h.write.openWriteDescriptorProc();
    // The object's bytes are checked when it is put, not when the outer descriptor is closed. The
    // refused put does not spoil the token: the close below still succeeds.
    EXPECT_EQ(h.write.putObjectProc(token, Code("ZnFc"), FILTER_CLASS_POINT, garbage), FILTER_ERR_PARAM);
    FilterHandle contents = nullptr;
    EXPECT_EQ(h.write.closeWriteDescriptorProc(token, &contents), FILTER_OK);
    h.service.Dispose(garbage);
    h.service.Dispose(contents);
}

TEST_F(DescriptorProcsTest, ObjectsNestNoDeeperThanAHandleMayHold) {
    FilterWriteDescriptor token = h.write.openWriteDescriptorProc();
    FilterHandle inner = nullptr;
    h.write.closeWriteDescriptorProc(token, &inner);
    // Each turn wraps the previous handle in one more object: inner is put into a new descriptor,
    // disposed of, and then replaced by the handle that close returns. After the last turn there
    // are exactly kMaxDepth objects inside one another.
    for (int depth = 1; depth <= ActionDescriptor::kMaxDepth; ++depth) {
        token = h.write.openWriteDescriptorProc();
        ASSERT_EQ(h.write.putObjectProc(token, Code("ZnPt"), FILTER_CLASS_POINT, inner), FILTER_OK) << depth;
        h.service.Dispose(inner);
        ASSERT_EQ(h.write.closeWriteDescriptorProc(token, &inner), FILTER_OK);
    }
    FilterReadDescriptor reader = h.read.openReadDescriptorProc(inner, nullptr);
    EXPECT_NE(reader, nullptr) << "the deepest nesting still reads";
    h.read.closeReadDescriptorProc(reader);
    token = h.write.openWriteDescriptorProc();
    // One level more is refused at the put, so a descriptor that could not be read back is not
    // written in the first place.
    EXPECT_EQ(h.write.putObjectProc(token, Code("ZnPt"), FILTER_CLASS_POINT, inner), FILTER_ERR_PARAM);
    h.write.closeWriteDescriptorProc(token, &inner);
}

TEST(DescriptorProcsMemoryTest, HandlesThatCannotBeMadeAnswerOutOfMemory) {
    DescriptorHarness h(0);  // every allocation of the plug-in's handles fails
    FilterWriteDescriptor token = h.write.openWriteDescriptorProc();
    h.write.putIntegerProc(token, Code("ZnFs"), 3);
    // A non-null start value, not meant to be dereferenced, proves that the failing close itself
    // sets the handle to null.
    FilterHandle contents = reinterpret_cast<FilterHandle>(1);
    EXPECT_EQ(h.write.closeWriteDescriptorProc(token, &contents), FILTER_ERR_MEMORY);
    EXPECT_EQ(contents, nullptr);
}

TEST(DescriptorProcsUnclosedTest, DescriptorsLeftOpenAreReportedAtTheEndOfTheRun) {
    DescriptorHarness h;
    h.write.openWriteDescriptorProc();
    const auto problems = h.procs.EndRun();
    // Fatal, because the next line reads the first element and must not do so on an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("never closed"));
}

TEST(DescriptorCodecTest, EncodedDescriptorsDecodeToThemselves) {
    ActionDescriptor inner;
    inner.Put(FILTER_KEY_HORIZONTAL, 0.25);
    ActionDescriptor outer;
    // The length is given because the text contains a zero byte; built from the bare literal, the
    // string would end after the first letter.
    outer.Put(Code("ZnTx"), std::string("a\0b", 3));
    outer.Put(Code("ZnPt"), DescriptorObject{FILTER_CLASS_POINT, std::make_shared<const ActionDescriptor>(inner)});
    outer.Put(Code("ZnEl"), Enumerated{Code("Znab"), Code("Znac")});
    std::string why;
    // Decoding builds a new inner descriptor, so this equality has to compare the objects'
    // contents and not their shared pointers.
    EXPECT_EQ(DescriptorCodec::Decode(DescriptorCodec::Encode(outer), why), outer) << why;
}

std::vector<uint8_t> Header(std::initializer_list<uint8_t> body) {
    // The four-byte mark and the version byte 1, which precede the entry count in the body.
    std::vector<uint8_t> bytes{'F', 'D', 's', 'c', 1};
    bytes.insert(bytes.end(), body);
    return bytes;
}

// count 1, key "ZnFs", then the type bytes (little-endian) of type.
std::vector<uint8_t> OneEntry(const char (&type)[5], std::initializer_list<uint8_t> payload) {
    // Numbers and codes are stored lowest byte first, so each four-letter code appears backwards:
    // bool becomes l, o, o, b. The array of five is the literal with its closing zero, which is
    // not copied.
    std::vector<uint8_t> bytes = Header(
        {1, 0, 0, 0, 's', 'F', 'n', 'Z', uint8_t(type[3]), uint8_t(type[2]), uint8_t(type[1]), uint8_t(type[0])});
    bytes.insert(bytes.end(), payload);
    return bytes;
}

// Builds the bytes by hand because the put procedure refuses to nest this deep. Each level adds 16
// bytes: a count of 1, a key, the object type and its class. The nested descriptor follows
// directly, without a header of its own, and a count of 0 ends the innermost. Nested(1) is 5 + 16
// + 4 = 25 bytes.
std::vector<uint8_t> Nested(int depth) {
    std::vector<uint8_t> bytes = Header({});
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {1, 0, 0, 0, 'a', 'a', 'a', 'a', 'c', 'j', 'b', 'O', ' ', 't', 'n', 'P'});
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

TEST(DescriptorCodecTest, MalformedBytesAreRefusedWithWhatAndWhere) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // Part of the expected message, so a case fails if the bytes are refused for a different
        // reason than the one intended.
        const char* message;
    } cases[] = {
        {"empty", {}, "at byte 0: the bytes end inside the header"},
        {"no mark", {'J', 'S', 'O', 'N', 1, 0, 0, 0, 0}, "no \"FDsc\" mark"},
        {"newer version", {'F', 'D', 's', 'c', 2, 0, 0, 0, 0}, "version 2 is not supported"},
        {"count beyond the bytes", Header({0xFF, 0xFF, 0xFF, 0x7F}), "exceeds the bytes that follow"},
        {"text longer than the bytes", OneEntry("TEXT", {200, 0, 0, 0, 'x', 'y', 'z', 'w', 'v'}),
         "a text of 200 bytes"},
        {"boolean neither 0 nor 1", OneEntry("bool", {7}), "boolean byte 7"},
        {"unknown type", OneEntry("what", {0, 0, 0, 0}), "unknown type 'what'"},
        {"trailing bytes", Header({0, 0, 0, 0, 9}), "1 bytes follow the descriptor"},
        {"nested too deep", Nested(ActionDescriptor::kMaxDepth + 1), "nested deeper than 32"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(DescriptorCodec::Decode(c.bytes, why)) << c.name;
        EXPECT_THAT(why, HasSubstr(c.message)) << c.name;
    }
    std::string why;
    // The counterpart of the last case: 32 levels are accepted and 33 refused, which fixes the
    // limit from both sides.
    EXPECT_TRUE(DescriptorCodec::Decode(Nested(ActionDescriptor::kMaxDepth), why)) << why;
}

}  // namespace
}  // namespace FilterHost::Testing
