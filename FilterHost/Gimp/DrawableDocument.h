#pragma once

#include "FilterHost/Documents/Document.h"

#include <cstdint>

namespace FilterHost {

// A GIMP drawable as the host's document and back. The document is the drawable's size, in the
// image's precision where the interface has it (8-bit, 16-bit and 32-bit float, perceptual);
// any other precision (linear light, half float, 32-bit integer, double) is handed over as
// perceptual 32-bit float and converted back by GEGL on the way in, so the plug-in always sees
// the samples as it sees them in a file. Gray and RGB, with the drawable's alpha as the
// document's transparency; the image's selection (over the drawable's offsets) as the
// document's selection when there is one; the image's horizontal resolution.
class DrawableDocument {
public:
    // Throws std::runtime_error for a drawable that is neither gray nor RGB.
    static Document Read(int32_t image, int32_t drawable);
    // The document's pixels into the drawable's shadow buffer, merged as one step of the image's
    // undo history. The document is already blended with its selection, so the
    // merge is made without it (GIMP would blend a second time) and the selection restored.
    static void Write(int32_t image, int32_t drawable, const Document& document);
};

}  // namespace FilterHost
