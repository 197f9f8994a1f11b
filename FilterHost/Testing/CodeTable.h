#pragma once

#include "FilterHost/Descriptors/ActionDescriptor.h"
#include "FilterHost/Testing/DescriptorHarness.h"

#include <memory>
#include <vector>

namespace FilterHost::Testing {

// Codes of every sort a plug-in can hand to the host, with the text the host's files hold for
// each: four characters where every byte is printable, else the hexadecimal form.
struct CodeCase {
    const char* what;
    FilterFourCC code;
    const char* text;
};

inline const std::vector<CodeCase> kCodeCases = {
    {"letters", Code("Znaa"), "Znaa"},
    {"trailing spaces", Code("Rd  "), "Rd  "},
    {"all spaces", Code("    "), "    "},
    {"quotes and a backslash", FILTER_FOURCC('"', '\'', '\\', '"'), "\"'\\\""},
    {"text that starts like the hexadecimal form", Code("0x1F"), "0x1F"},
    {"zero", 0, "0x00000000"},
    {"a zero byte inside", FILTER_FOURCC('Z', 'n', 0, 'a'), "0x5A6E0061"},
    {"high bytes", 0xFFFEFDFC, "0xFFFEFDFC"},
    {"the top bit alone", 0x80000000, "0x80000000"},
    {"a delete character", FILTER_FOURCC('a', 'b', 'c', 0x7F), "0x6162637F"},
    {"a line feed", FILTER_FOURCC('a', '\n', 'b', 'c'), "0x610A6263"},
};

// A descriptor with code in every place a code can take: a key, an enumeration's type and
// value, a unit, an object's class and a key inside the object.
inline ActionDescriptor EveryPlaceOf(FilterFourCC code) {
    ActionDescriptor inner;
    inner.Put(code, 0.5);
    ActionDescriptor d;
    d.Put(code, int32_t(7));
    d.Put(Code("Enum"), Enumerated{code, code});
    d.Put(Code("Unit"), UnitFloat{code, 2.5});
    d.Put(Code("Objc"), DescriptorObject{code, std::make_shared<const ActionDescriptor>(inner)});
    return d;
}

}  // namespace FilterHost::Testing
