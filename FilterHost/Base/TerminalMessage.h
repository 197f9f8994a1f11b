#pragma once

#include <string>

namespace FilterHost {

// What the host says on standard error. Texts there come from files and plug-ins (action keys,
// registry keys, parser excerpts), so bytes that are not valid UTF-8, and control characters a
// terminal would act on, are shown as \xHH; a line already said in this run is not said again.
class TerminalMessage {
public:
    // "filterhost: " and the escaped line, on standard error; false, and nothing said, when the
    // line was said before in this run.
    static bool Say(const std::string& line);
    // line with every byte outside valid UTF-8 text (and every control character but tab and
    // line feed) written as \xHH.
    static std::string Escape(const std::string& line);
};

}  // namespace FilterHost
