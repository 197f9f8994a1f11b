#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>

namespace FilterHost::Testing {

// GTK started on the test's display, with helpers to let it draw and to keep what it shows.
class GuiSession : public ::testing::Test {
protected:
    void SetUp() override {
        gtk_disable_setlocale();
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "GTK needs the test's display";
    }

    // Runs GTK's main loop for a while, so that windows are mapped and drawn.
    static void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(300)) {
        const gint64 end = g_get_monotonic_time() + gint64(time.count()) * 1000;
        while (g_get_monotonic_time() < end) {
            while (gtk_events_pending())
                gtk_main_iteration();
            g_usleep(5000);
        }
    }

    // The window's pixels at the display's resolution, also saved as name.png in the test's
    // folder to be looked at.
    static GdkPixbuf* Shot(GdkWindow* window, int width, int height, const std::string& name) {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
        if (shot)
            gdk_pixbuf_save(shot, (name + ".png").c_str(), "png", nullptr, nullptr);
        return shot;
    }

    // 0xRRGGBB of pixel (x, y).
    static uint32_t PixelOf(GdkPixbuf* shot, int x, int y) {
        const guchar* p =
            gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) + x * gdk_pixbuf_get_n_channels(shot);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

}  // namespace FilterHost::Testing
