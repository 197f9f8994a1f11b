#pragma once

#include <filesystem>
#include <string>

namespace FilterHost {

// Whether an image file holds the format its extension names. The host reads an image by its
// content, whatever its name, and writes it in the format of the output's name: a batch, which
// names its output after the input, tells the user when the two differ.
class ContentCheck {
public:
    // A note naming the file, the format it holds and the one its extension says; empty when
    // they agree, or when the extension or the content is none the host knows.
    static std::string Mismatch(const std::filesystem::path& file);
};

}  // namespace FilterHost
