#include "FilterHost/Base/TerminalMessage.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>

namespace FilterHost {

namespace {

// The length of the valid UTF-8 sequence at text[at] (shortest form, no surrogates, at most
// U+10FFFF), or 0 when there is none.
size_t SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The second byte's range depends on the lead: it rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

bool Control(uint8_t byte) { return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F; }

}  // namespace

std::string TerminalMessage::Escape(const std::string& line) {
    static const char digits[] = "0123456789abcdef";
    std::string escaped;
    for (size_t at = 0; at < line.size();) {
        const size_t length = SequenceLength(line, at);
        const auto byte = static_cast<uint8_t>(line[at]);
        if (length == 0 || Control(byte)) {
            escaped += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
            ++at;
        } else {
            escaped.append(line, at, length);
            at += length;
        }
    }
    return escaped;
}

bool TerminalMessage::Say(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::string escaped = Escape(line);
    const std::lock_guard lock(mutex);
    if (!said.insert(escaped).second)
        return false;
    std::fprintf(stderr, "filterhost: %s\n", escaped.c_str());
    return true;
}

}  // namespace FilterHost
