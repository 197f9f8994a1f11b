#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace FilterHost {

// GTK's colour chooser dialog for the colour services: titled with the plug-in's prompt,
// modal over the window that is active (else the last one shown), starting at a colour.
class ColorChooser {
public:
    using Rgb = std::array<uint8_t, 3>;

    // The colour chosen with OK, or none when the user cancelled or closed the dialog. Starts
    // GTK when no toolkit has yet; throws std::runtime_error when there is no display.
    static std::optional<Rgb> Choose(const std::string& title, const Rgb& initial);
};

}  // namespace FilterHost
