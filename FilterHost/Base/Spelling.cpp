#include "FilterHost/Base/Spelling.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace FilterHost {

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool Spelling::SameButCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameLetter);
}

size_t Spelling::Distance(std::string_view a, std::string_view b) {
    // One row of the edit table at a time: row[j] is the distance of a's prefix and b's first j.
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t replaced = diagonal + (SameLetter(a[i - 1], b[j - 1]) ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row[b.size()];
}

std::optional<std::string> Spelling::Nearest(std::string_view word, const std::vector<std::string>& known) {
    const size_t allowed = std::clamp<size_t>(word.size() / 3, 1, 3);
    std::optional<std::string> nearest;
    size_t best = allowed + 1;
    for (const std::string& candidate : known) {
        const size_t distance = Distance(word, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace FilterHost
