#include "Zindle/Settings/BubbleSettings.h"

#include "Zindle/Settings/BubbleParameters.h"

namespace Zindle {

using OV::Host::Param::Parameters;

BubbleSettings BubbleSettings::FromParameters(const Parameters& p) {
    using BP = BubbleParameters;
    BubbleSettings s;
    s.shape = p.GetInt(BP::Shape);
    s.width = p.GetFloat(BP::Width);
    s.height = p.GetFloat(BP::Height);
    s.indicatorWidth = p.GetFloat(BP::IndicatorWidth);
    s.edgeThickness = p.GetFloat(BP::EdgeThickness);
    s.indicatorThickness = p.GetFloat(BP::IndicatorThickness);
    s.fillColor = p.GetColor(BP::FillColor);
    s.edgeColor = p.GetColor(BP::EdgeColor);
    s.text = p.GetString(BP::Text);
    s.textColor = p.GetColor(BP::TextColor);
    s.xPosition = p.GetFloat(BP::XPosition);
    s.yPosition = p.GetFloat(BP::YPosition);
    s.xIndicator = p.GetFloat(BP::XIndicator);
    s.yIndicator = p.GetFloat(BP::YIndicator);
    s.boundingBox = p.GetBool(BP::BoundingBox);
    s.fontSize = p.GetFloat(BP::FontSize);
    s.fontFacename = p.GetString(BP::FontFacename);
    s.fontFamily = p.GetInt(BP::FontFamily);
    s.fontStyle = p.GetInt(BP::FontStyle);
    s.fontWeight = p.GetInt(BP::FontWeight);
    s.fontUnderline = p.GetBool(BP::FontUnderline);
    s.fit = p.GetInt(BP::Fit);
    s.smallestText = p.GetFloat(BP::SmallestText);
    s.textInset = p.GetFloat(BP::TextInset);
    s.linesFollowShape = p.GetBool(BP::LinesFollowShape);
    s.alignment = p.GetInt(BP::Alignment);
    s.lineSpacing = p.GetFloat(BP::LineSpacing);
    s.lineBreaking = p.GetInt(BP::LineBreaking);
    s.textOutlineWidth = p.GetFloat(BP::TextOutlineWidth);
    s.textOutlineColor = p.GetColor(BP::TextOutlineColor);
    return s;
}

}  // namespace Zindle
