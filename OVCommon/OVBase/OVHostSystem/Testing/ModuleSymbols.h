#pragma once

// The symbols a built shared object exports, as `nm -D --defined-only` lists them, for the tests
// that check a module exports its entry alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace OV::Host::System::Testing {

inline std::vector<std::string> DefinedDynamicSymbols(const std::string& module) {
    std::vector<std::string> names;
    FILE* pipe = popen(("nm -D --defined-only '" + module + "'").c_str(), "r");
    if (!pipe)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        const auto last = text.find_last_of(' ');
        names.push_back(text.substr(last + 1, text.find_last_not_of("\r\n") - last));
    }
    EXPECT_EQ(pclose(pipe), 0);
    return names;
}

}  // namespace OV::Host::System::Testing
