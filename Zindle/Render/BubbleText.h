#pragma once

#include "Zindle/Canvas/Font.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Zindle {

// The bubble's text laid out once, at the document's scale, whatever the scale it is drawn at:
// broken into the lines that fit the body's text box, each placed relative to the body's centre.
// A preview at any zoom and the filter run draw the same words on the same lines; at another
// scale the block is scaled about the centre.
class BubbleText {
public:
    // Called between the pieces of the text's work (each measurement), so that a long text can
    // be stopped: it throws to stop. An empty one is not called.
    using CancelCheck = std::function<void()>;

    // A line and its box, relative to the body's centre at the document's scale.
    struct Line {
        std::string text;  // UTF-8
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    // A line's box in image coordinates, as drawn with a geometry at a scale.
    struct Box {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    explicit BubbleText(const BubbleSettings& settings, const CancelCheck& check = {});

    const std::vector<Line>& Lines() const { return lines_; }
    const ZindleCanvas::Font& Font() const { return font_; }
    // How many words the text has, and how many of them are not drawn (in part or at all) for
    // want of room in the box.
    size_t Words() const { return words_; }
    size_t HiddenWords() const { return hiddenWords_; }

    // Whether the text of a and that of b are laid out alike: the same text, font, body size and
    // shape (where the body lies does not matter).
    static bool LaidOutAlike(const BubbleSettings& a, const BubbleSettings& b);
    // The body's text box at the document's scale (its place is that of a body at the area's
    // origin: only its size matters).
    static BubbleGeometry::TextBox BoxOf(const BubbleSettings& settings);
    // Where line lies in the image when the bubble of geometry is drawn at scale.
    static Box Placed(const Line& line, const BubbleGeometry& geometry, double scale);

    // "the text does not fit the balloon; 3 of 12 words are not drawn", or empty when it fits.
    std::string FitWarning() const;

private:
    ZindleCanvas::Font font_;
    std::vector<Line> lines_;
    size_t words_ = 0;
    size_t hiddenWords_ = 0;
};

}  // namespace Zindle
