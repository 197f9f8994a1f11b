#pragma once

#include "Zindle/Geometry/BubbleGeometry.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/Settings/BubbleSettings.h"

#include <memory>

namespace Zindle {

// The settings a bubble is drawn with when its Fit asks that the text and the body fit each
// other, computed from the stored settings (the stored box is the starting size) and the
// document's filter rectangle at scale 1, so the preview at every zoom, every tile and every file
// of a batch draw the same. Shrinking takes the largest whole point size from the font size down
// to Smallest Text at which the whole text fits; growing scales the body about its centre, by the
// least factor found at which it fits, no further than the body (with its edge) stays inside the
// document; "grow, then shrink" shrinks the text only when the body has grown as far as it may.
// When even the last step does not fit, the text is cut there, as without Fit. The search lays
// the text out at most kMostLayouts times.
class BubbleFit {
public:
    static constexpr size_t kMostLayouts = 12;

    struct Fitted {
        BubbleSettings settings;                 // as drawn: the fitted body's size and place, the fitted font size
        std::shared_ptr<const BubbleText> text;  // BubbleText(settings)
        size_t layouts = 0;                      // how many layouts the fit took
    };

    // measures keeps the layouts' measurements (BubbleText).
    static Fitted Of(const BubbleSettings& stored, const BubbleGeometry::Area& document,
                     const BubbleText::CancelCheck& check = {}, TextMeasures* measures = nullptr);

    // Whether the fit of a over document da holds for b over db: they lay out alike, and where
    // the body may grow, it lies in the same place of the same document.
    static bool FitsAlike(const BubbleSettings& a, const BubbleGeometry::Area& da, const BubbleSettings& b,
                          const BubbleGeometry::Area& db);

    // settings drawn with a fit of the same stored settings (FitsAlike): its body's size and
    // font size, and where the body may grow, its place.
    static BubbleSettings Apply(const BubbleSettings& settings, const BubbleSettings& fitted);

    static bool Grows(const BubbleSettings& settings);
    static bool Shrinks(const BubbleSettings& settings);
};

}  // namespace Zindle
