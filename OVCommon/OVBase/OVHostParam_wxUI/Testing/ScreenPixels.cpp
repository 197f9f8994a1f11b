/*
 * Counts screenshot pixels by place and colour, so that tests can tell how much of something is
 * drawn and where. The rectangle form of CountPixels turns its area into a place predicate for the
 * general form, which visits the image row by row.
 */
#include "OVHostParam_wxUI/Testing/ScreenPixels.h"

namespace OV::Host::Param::Testing {

// The place must lie inside the image; alpha is not compared.
bool IsColour(const wxImage& image, int x, int y, const wxColour& colour) {
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

int CountPixels(const wxImage& image, const std::function<bool(int x, int y)>& where, const PixelTest& test) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (where(x, y) && test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                ++count;
    return count;
}

int CountPixels(const wxImage& image, const wxRect& area, bool inside, const PixelTest& test) {
    return CountPixels(
        image, [&](int x, int y) { return area.Contains(x, y) == inside; }, test);
}

bool Yellowish(unsigned char red, unsigned char green, unsigned char blue) {
    // The blue bound follows red, so a dim yellow (130, 130, 60) passes with 60 < 65, while the
    // grey (130, 130, 130) fails.
    return red > 120 && green > 120 && blue < red / 2;
}

bool Reddish(unsigned char red, unsigned char green, unsigned char blue) {
    return red > 120 && green < 60 && blue < 60;
}

bool NotBlack(unsigned char red, unsigned char green, unsigned char blue) { return red || green || blue; }

}  // namespace OV::Host::Param::Testing
