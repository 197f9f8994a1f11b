/*
 * Finds how many device pixels make one logical unit, from a monitor of the open GDK display if
 * there is one, else from the environment.
 */
#include "FilterHost/Display/DisplayScale.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace FilterHost {

namespace {

int32_t FromEnvironment() {
    const char* text = std::getenv("GDK_SCALE");
    if (!text)
        return 1;
    int32_t value = 0;
    const char* end = text + std::strlen(text);
    // The whole text must be a number from 1 on: "2" gives 2, while "2.5", "0" and an empty text
    // give 1.
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && value >= 1 ? value : 1;
}

}  // namespace

int32_t DisplayScale::Factor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return FromEnvironment();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : FromEnvironment();
}

}  // namespace FilterHost
