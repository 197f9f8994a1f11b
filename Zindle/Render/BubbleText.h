#pragma once

#include "Zindle/Canvas/Font.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleTextLayout.h"
#include "Zindle/Render/TextMeasures.h"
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

    // A line and its box, relative to the body's centre at the document's scale; a justified
    // line is drawn as wide as its box, its spaces stretched.
    struct Line {
        std::string text;  // UTF-8
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        bool justified = false;
    };

    // A line's box in image coordinates, as drawn with a geometry at a scale.
    struct Box {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    // Whether the lines are finished (shape-following lines centred in the body, in up to
    // kSettlingLayouts layouts, and balanced lines found, in up to kBalancingLayouts more) or
    // broken once (shape-following lines from the body's top), which is enough to tell whether
    // the text fits.
    enum class Settle { Centred, Once };
    static constexpr size_t kSettlingLayouts = 3;
    static constexpr size_t kBalancingLayouts = 5;

    // measures, when given, keeps the text's measurements for later layouts and gives those of
    // earlier ones.
    explicit BubbleText(const BubbleSettings& settings, const CancelCheck& check = {}, Settle settle = Settle::Centred,
                        TextMeasures* measures = nullptr);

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
    // One line's room in the body: its left end relative to the body's centre and its width.
    struct Band {
        double left = 0.0;
        int64_t width = 0;
    };
    // The room of shape-following lines: the body's half-axes less the inset, the line height,
    // the pitch of lines and how far letters reach beyond their logical box.
    struct Shape {
        Shape(const BubbleSettings& settings, const ZindleCanvas::TextMeasure::Extent& probe, double spacing);
        bool HasRoom() const;
        // As many lines as the body's height holds, and one more.
        size_t MostLines() const;
        // The top of line index of a block of lines centred in the body.
        double LineTop(size_t lines, size_t index) const;
        std::vector<Band> Bands(size_t lines) const;

        double lineHeight;
        double pitch;
        double above;
        double below;
        double halfWidth = 0.0;
        double halfHeight = 0.0;
        bool ellipse = false;
    };

    void LayOutInBox(const BubbleSettings& settings, Breaking& breaking, Settle settle);
    void LayOutInShape(const BubbleSettings& settings, Breaking& breaking, Settle settle);
    void PlaceInBands(const BubbleTextLayout::Lines& lines, const std::vector<Band>& bands, const Shape& shape,
                      BubbleTextLayout::Align align, Breaking& breaking);
    static BubbleTextLayout::Lines Balanced(BubbleTextLayout::Lines greedy, int64_t width, size_t length,
                                            const std::function<BubbleTextLayout::Lines(int64_t)>& breakAt);
    static std::vector<int64_t> WidthsOf(const std::vector<Band>& bands, int64_t permille);

    ZindleCanvas::Font font_;
    std::vector<Line> lines_;
    size_t words_ = 0;
    size_t hiddenWords_ = 0;
    size_t layouts_ = 0;
};

}  // namespace Zindle
