#pragma once

#include <cstdint>

namespace FilterHost {

// The display's scale factor (device pixels per logical unit), the one the toolkit's windows
// draw at: GDK's, once a toolkit has opened the display in this process; before that
// GDK_SCALE as GDK reads it (a whole number from 1), else 1. The host never opens the display
// for it, so a plug-in's toolkit starts GTK in its own way.
class DisplayScale {
public:
    static int32_t Factor();
};

}  // namespace FilterHost
