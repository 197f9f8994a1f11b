#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FilterHost {

// Words a user may have meant: one that differs from a known word only in case, or by a slip
// of a few letters.
class Spelling {
public:
    static bool SameButCase(std::string_view a, std::string_view b);
    // Letters inserted, removed or replaced to turn a into b, case ignored.
    static size_t Distance(std::string_view a, std::string_view b);
    // The known word nearest to word when it is a likely slip: at most a third of its letters
    // differ (one at least, three at most); the first of equally near ones.
    static std::optional<std::string> Nearest(std::string_view word, const std::vector<std::string>& known);
};

}  // namespace FilterHost
