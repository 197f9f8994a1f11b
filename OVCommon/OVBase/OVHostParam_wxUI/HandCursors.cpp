/*
 * Builds the open and closed hand cursors from character pictures held in the code. CursorOf
 * paints a picture into an image, makes its background transparent and sets the hot spot. Each
 * call creates a new cursor.
 */
#include "OVHostParam_wxUI/HandCursors.h"

#include <wx/image.h>

#include <array>

namespace OV::Host::Param {

namespace {

// Every picture needs 16 rows of 16 characters: a missing row would be a null pointer, and a short
// one would be read past its end.
constexpr int kSide = 16;
using Picture = std::array<const char*, kSide>;

// '#' outline, '.' the hand, ' ' transparent.
constexpr Picture kOpenHand = {
    "      ##        ",  //
    "   ##...##      ",  //
    "  #..#..#.#     ",  //
    "  #..#..#..#    ",  //
    "   #..#..#.# ## ",  //
    "   #..#..#.##..#",  //
    " ## #.......#..#",  //
    "#..##..........#",  //
    "#...#.........# ",  //
    " #............# ",  //
    "  #...........# ",  //
    "  #..........#  ",  //
    "   #.........#  ",  //
    "    #.......#   ",  //
    "     #......#   ",  //
    "                ",  //
};

constexpr Picture kClosedHand = {
    "                ",  //
    "                ",  //
    "                ",  //
    "    ## ## ##    ",  //
    "   #..#..#..##  ",  //
    "   #..#..#..#.# ",  //
    "    #.........# ",  //
    "   ##.........# ",  //
    "  #...........# ",  //
    "  #..........#  ",  //
    "   #.........#  ",  //
    "    #........#  ",  //
    "    #.......#   ",  //
    "     #......#   ",  //
    "     #......#   ",  //
    "                ",  //
};

// Transparent pixels carry this colour, the image's mask.
constexpr unsigned char kMaskRed = 255;
constexpr unsigned char kMaskGreen = 0;
constexpr unsigned char kMaskBlue = 255;

wxCursor CursorOf(const Picture& picture) {
    wxImage image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Any character other than a space or '#' is painted white.
            const char pixel = picture[size_t(y)][x];
            if (pixel == ' ')
                image.SetRGB(x, y, kMaskRed, kMaskGreen, kMaskBlue);
            else if (pixel == '#')
                image.SetRGB(x, y, 0, 0, 0);
            else
                image.SetRGB(x, y, 255, 255, 255);
        }
    // The mask goes by colour alone, so it must differ from the black and white of the hand.
    image.SetMaskColour(kMaskRed, kMaskGreen, kMaskBlue);
    // Set before the cursor is made, which reads these options. Both hands use column 8, row 8, so
    // swapping them does not shift the point.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kSide / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kSide / 2);
    return wxCursor(image);
}

}  // namespace

wxCursor OpenHandCursor() { return CursorOf(kOpenHand); }

wxCursor ClosedHandCursor() { return CursorOf(kClosedHand); }

}  // namespace OV::Host::Param
