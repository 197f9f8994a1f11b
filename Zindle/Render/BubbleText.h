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
//
// With Lines Follow Shape each line is as wide as the body is over the height of the line's ink,
// less the inset, and the block of lines is centred in the body: the text is first broken into
// every line the body's height holds (from its top), then into a block of as many lines as that
// took, once or twice, for as long as the text still fits.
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

    // Whether shape-following lines are centred in the body (up to kSettlingLayouts layouts) or
    // broken once from the body's top, which is enough to tell whether the text fits.
    enum class Settle { Centred, Once };
    static constexpr size_t kSettlingLayouts = 3;

    explicit BubbleText(const BubbleSettings& settings, const CancelCheck& check = {}, Settle settle = Settle::Centred);

    const std::vector<Line>& Lines() const { return lines_; }
    const ZindleCanvas::Font& Font() const { return font_; }
    // How many words the text has, and how many of them are not drawn (in part or at all) for
    // want of room in the box.
    size_t Words() const { return words_; }
    size_t HiddenWords() const { return hiddenWords_; }
    bool Fits() const { return hiddenWords_ == 0; }
    // How many times the text was broken into lines.
    size_t Layouts() const { return layouts_; }

    // Whether the text of a and that of b are laid out alike: the same text, font, body size,
    // shape and lettering settings (where the body lies does not matter).
    static bool LaidOutAlike(const BubbleSettings& a, const BubbleSettings& b);
    // The body's text box at the document's scale (its place is that of a body at the area's
    // origin: only its size matters).
    static BubbleGeometry::TextBox BoxOf(const BubbleSettings& settings);
    // Where line lies in the image when the bubble of geometry is drawn at scale.
    static Box Placed(const Line& line, const BubbleGeometry& geometry, double scale);

    // "the text does not fit the balloon; 3 of 12 words are not drawn", or empty when it fits.
    std::string FitWarning() const;

private:
    struct Breaking;

    void LayOutInBox(const BubbleSettings& settings, Breaking& breaking);
    void LayOutInShape(const BubbleSettings& settings, Breaking& breaking, Settle settle);

    ZindleCanvas::Font font_;
    std::vector<Line> lines_;
    size_t words_ = 0;
    size_t hiddenWords_ = 0;
    size_t layouts_ = 0;
};

}  // namespace Zindle
