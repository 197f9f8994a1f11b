#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>

namespace OV::Host::Param::Testing {

// Questions about the pixels of a screenshot.
using PixelTest = std::function<bool(unsigned char red, unsigned char green, unsigned char blue)>;

bool IsColour(const wxImage& image, int x, int y, const wxColour& colour);

// Pixels of image at the places where() holds whose colour passes test.
int CountPixels(const wxImage& image, const std::function<bool(int x, int y)>& where, const PixelTest& test);
// Pixels inside (or, with inside false, outside) area whose colour passes test.
int CountPixels(const wxImage& image, const wxRect& area, bool inside, const PixelTest& test);

// Text pixels drawn in yellow or red, also where anti-aliasing blends them with what lies below.
bool Yellowish(unsigned char red, unsigned char green, unsigned char blue);
bool Reddish(unsigned char red, unsigned char green, unsigned char blue);
// Anything but black.
bool NotBlack(unsigned char red, unsigned char green, unsigned char blue);

}  // namespace OV::Host::Param::Testing
