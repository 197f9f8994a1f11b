#include "FilterHost/Base/TerminalMessage.h"

#include <gtest/gtest.h>

namespace FilterHost {
namespace {

TEST(TerminalMessageTest, EscapesWhatIsNotUtf8TextAndKeepsWhatIs) {
    const struct {
        const char* what;
        // A std::string, so that a line can hold a zero byte; that case passes its length, as the
        // literal would otherwise end at the zero.
        std::string line;
        std::string shown;
    } cases[] = {
        {"plain", "key ZnTx", "key ZnTx"},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xac",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xac"},
        {"a stray byte",
         "a\xff"
         "b",
         "a\\xffb"},
        {"a continuation alone", "\x80", "\\x80"},
        {"a sequence cut short", "\xe2\x82", "\\xe2\\x82"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a terminal escape", "\x1b[2J", "\\x1b[2J"},
        {"delete and a zero byte", std::string("\x7f\0", 2), "\\x7f\\x00"},
        {"tab and line feed kept", "a\tb\nc", "a\tb\nc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalMessage::Escape(c.line), c.shown) << c.what;
}

TEST(TerminalMessageTest, SaysEachLineOnce) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(TerminalMessage::Say("state: cannot create the state folder"));
    EXPECT_FALSE(TerminalMessage::Say("state: cannot create the state folder"));
    EXPECT_TRUE(TerminalMessage::Say("another \xff"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "filterhost: state: cannot create the state folder\nfilterhost: another \\xff\n");
}

}  // namespace
}  // namespace FilterHost
