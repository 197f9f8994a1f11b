#include "OVParam/PresetFile.h"

#include "OVParam/IncomingValue.h"
#include "OVParam/ParamFlags.h"
#include "OVParam/Parameters.h"

#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <vector>

namespace OV::Host::Param {

namespace {

constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimTrailing(std::string_view text) {
    const size_t last = text.find_last_not_of(WhiteSpace);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimLeading(std::string_view text) {
    const size_t first = text.find_first_not_of(WhiteSpace);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

size_t SkipSign(std::string_view text, size_t pos) {
    return pos < text.size() && (text[pos] == '+' || text[pos] == '-') ? pos + 1 : pos;
}

// The decimal integer at the start of text; no digits give 0. A number beyond the 32-bit range
// saturates at the range's end instead of overflowing.
int32_t ParseInt(std::string_view text) {
    text = TrimLeading(text);
    const bool negative = !text.empty() && text[0] == '-';
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (size_t pos = SkipSign(text, 0); pos < text.size() && IsDigit(text[pos]); ++pos)
        magnitude = std::min(limit, magnitude * 10 + (text[pos] - '0'));
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// Length of the decimal number at the start of text: sign, digits with an optional point and
// fraction, an optional exponent. 0 when no digit starts it ("nan", "inf", "x" read as 0).
size_t NumberLength(std::string_view text) {
    const size_t integerStart = SkipSign(text, 0);
    size_t pos = SkipDigits(text, integerStart);
    size_t digits = pos - integerStart;
    if (pos < text.size() && text[pos] == '.') {
        const size_t fractionEnd = SkipDigits(text, pos + 1);
        digits += fractionEnd - (pos + 1);
        pos = fractionEnd;
    }
    if (digits == 0)
        return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        const size_t exponentStart = SkipSign(text, pos + 1);
        const size_t exponentEnd = SkipDigits(text, exponentStart);
        if (exponentEnd > exponentStart)
            pos = exponentEnd;
    }
    return pos;
}

// The decimal number at the start of text, independent of the process locale. A number too
// large for a double becomes an infinity, one too small becomes 0 or a subnormal.
double ParseFloat(std::string_view text) {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    text = TrimLeading(text);
    const std::string number(text.substr(0, NumberLength(text)));
    if (number.empty())
        return 0.0;
    return strtod_l(number.c_str(), nullptr, classic);
}

// The text between double quotes; a backslash takes the next character literally. Without a
// leading quote the text is empty; without a closing quote it runs to the end of the value.
std::string ParseQuoted(std::string_view value) {
    std::string text;
    if (value.empty() || value[0] != '"')
        return text;
    for (size_t pos = 1; pos < value.size() && value[pos] != '"'; ++pos) {
        if (value[pos] == '\\' && ++pos == value.size())
            break;
        text += value[pos];
    }
    return text;
}

// The pieces of value between spaces (runs of spaces count as one; other white space does not
// split), at most `count` of them.
std::vector<std::string_view> SpaceSeparated(std::string_view value, size_t count) {
    std::vector<std::string_view> pieces;
    size_t pos = value.find_first_not_of(' ');
    while (pos != std::string_view::npos && pieces.size() < count) {
        const size_t end = std::min(value.find(' ', pos), value.size());
        pieces.push_back(value.substr(pos, end - pos));
        pos = value.find_first_not_of(' ', end);
    }
    return pieces;
}

// Reads up to three numbers into the components; missing pieces keep the current value.
std::vector<double> ReadComponents(std::string_view value, std::vector<double> components) {
    const auto pieces = SpaceSeparated(value, components.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        components[i] = ParseFloat(pieces[i]);
    return components;
}

void ReadValue(Param& entry, std::string_view value) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        entry.value.SetInt(ParseInt(value));
        break;
    case ParamType::Float:
        entry.value.SetFloat(ParseFloat(value));
        break;
    case ParamType::Bool:
        entry.value.SetBool(value == "true");
        break;
    case ParamType::String:
    case ParamType::String2:
        entry.value.text = ParseQuoted(value);
        break;
    case ParamType::Color: {
        const Color old = entry.value.AsColor();
        const auto c = ReadComponents(value, {old.red, old.green, old.blue});
        entry.value.SetColor({c[0], c[1], c[2]});
        break;
    }
    case ParamType::Point: {
        const Point old = entry.value.AsPoint();
        const auto p = ReadComponents(value, {old.horizontal, old.vertical});
        entry.value.SetPoint({p[0], p[1]});
        break;
    }
    default:
        break;
    }
}

// False when the value was refused and the entry keeps its value.
bool ApplyValue(Param& entry, std::string_view value) {
    const ParamValue before = entry.value;
    ReadValue(entry, value);
    return IncomingValue::Settle(entry, before);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Writes the value text of an entry; false for kinds that have no line.
bool WriteValue(std::ostream& out, const Param& entry) {
    switch (entry.kind) {
    case ParamType::Int:
    case ParamType::Int2:
    case ParamType::Choice:
        out << entry.value.AsInt();
        return true;
    case ParamType::Float:
        out << entry.value.AsFloat();
        return true;
    case ParamType::Bool:
        out << (entry.value.AsBool() ? "true" : "false");
        return true;
    case ParamType::String:
    case ParamType::String2:
        out << Quoted(entry.value.text);
        return true;
    case ParamType::Color: {
        const Color c = entry.value.AsColor();
        out << c.red << ' ' << c.green << ' ' << c.blue << ' ';
        return true;
    }
    case ParamType::Point: {
        const Point p = entry.value.AsPoint();
        out << p.horizontal << ' ' << p.vertical << ' ';
        return true;
    }
    default:
        return false;
    }
}

std::string PresetText(const Parameters& set, const std::string& pluginName, const std::string& version) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "Plugin Name: " << pluginName << '\n' << "Version Number: " << version << '\n';
    for (const Param& entry : set.entries) {
        if (entry.flags & ParamFlags::NotInPresets)
            continue;
        std::ostringstream value;
        value.imbue(std::locale::classic());
        if (WriteValue(value, entry))
            text << entry.name << ": " << value.str() << '\n';
    }
    return text.str();
}

}  // namespace

void PresetFile::Write(const Parameters& set, const std::filesystem::path& path, const std::string& pluginName,
                       const std::string& version) {
    const std::string text = PresetText(set, pluginName, version);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Keys and values are read whole whatever their length: a line of 256 characters or more is
// taken like a short one and the rest of the file is read after it. Reading ends at the end of
// the file (a key without a colon before it is dropped) or at the first failed read.
std::vector<std::string> PresetFile::Read(Parameters& set, const std::filesystem::path& path) {
    set.ResetToDefaults();
    std::vector<std::string> skipped;
    std::ifstream file(path, std::ios::binary);
    std::string key, value;
    std::getline(file, key, ':');  // the header line is read and ignored
    std::getline(file, value);
    while (std::getline(file, key, ':') && !file.eof()) {
        std::getline(file, value);
        const std::string_view name = TrimTrailing(key);
        const std::string_view text = TrimLeading(TrimTrailing(value));
        for (Param& entry : set.entries) {
            if (entry.name == name && !ApplyValue(entry, text))
                skipped.push_back(std::string(name) + ": " + std::string(text));
        }
    }
    return skipped;
}

}  // namespace OV::Host::Param
