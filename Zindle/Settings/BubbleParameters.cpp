#include "Zindle/Settings/BubbleParameters.h"

#include "OVParam/FourCC.h"
#include "OVParam/ParamFlags.h"

#include <initializer_list>
#include <utility>

namespace Zindle {

using OV::Host::Param::FourCC;
using OV::Host::Param::Param;
using OV::Host::Param::Parameters;
using OV::Host::Param::ParamFlags;
using OV::Host::Param::ParamType;
using OV::Host::Param::ParamValue;

namespace {

// The two overloads let AddNumber pick the float or the integer setter from the type of its
// values.
void SetNumber(ParamValue& slot, double number) { slot.SetFloat(number); }

void SetNumber(ParamValue& slot, int32_t number) { slot.SetInt(number); }

// A number entry whose slider and range both start at 0.
template <class T>
void AddNumber(Parameters& set, ParamType kind, const char* name, uint32_t key, uint32_t flags, T defaultValue,
               T sliderMax, T max) {
    // The reference is used only until the function ends, before another entry is appended that
    // could move this one.
    Param& entry = set.entries.emplace_back(kind, name, key, 0, flags);
    // The current value starts equal to the default, so a newly defined set can be used as it is.
    SetNumber(entry.value, defaultValue);
    SetNumber(entry.defaultValue, defaultValue);
    SetNumber(entry.sliderMin, T(0));
    SetNumber(entry.sliderMax, sliderMax);
    SetNumber(entry.min, T(0));
    SetNumber(entry.max, max);
}

// The slider may end well below the largest accepted value: a width slides to 400 but can be as
// high as 15000.
void AddFloat(Parameters& set, const char* name, uint32_t key, uint32_t flags, double defaultValue, double sliderMax,
              double max) {
    AddNumber(set, ParamType::Float, name, key, flags, defaultValue, sliderMax, max);
}

void AddInt(Parameters& set, const char* name, uint32_t key, int32_t defaultValue) {
    // Slider and range both end at 100, so the range itself doesn't confine a font code to the
    // codes that have a meaning.
    AddNumber(set, ParamType::Int, name, key, 0, defaultValue, 100, 100);
}

// A number entry from min to max, the slider over the same range unless given its own end.
void AddRange(Parameters& set, const char* name, uint32_t key, double defaultValue, double min, double max,
              double sliderMax) {
    AddFloat(set, name, key, 0, defaultValue, sliderMax, max);
    Param& entry = set.entries.back();
    entry.min.SetFloat(min);
    entry.sliderMin.SetFloat(min);
}

void AddBool(Parameters& set, const char* name, uint32_t key, bool defaultValue) {
    Param& entry = set.entries.emplace_back(ParamType::Bool, name, key, 0, 0);
    entry.value.SetBool(defaultValue);
    entry.defaultValue.SetBool(defaultValue);
    entry.sliderMin.SetBool(false);
    entry.sliderMax.SetBool(true);
    entry.min.SetBool(false);
    entry.max.SetBool(true);
}

// One level serves all three components, so defaults are greys: 1.0 is white and 0.0 black.
void AddColor(Parameters& set, const char* name, uint32_t key, double level) {
    set.entries.emplace_back(name, key, 0, level, level, level);
}

// A choice whose first item is the default.
void AddChoice(Parameters& set, const char* name, uint32_t key, uint32_t type,
               std::initializer_list<std::pair<const char*, uint32_t>> items) {
    Param& entry = set.entries.emplace_back(ParamType::Choice, name, key, type, 0);
    for (const auto& [itemName, itemKey] : items)
        entry.AddChoice(itemName, itemKey);
}

void AddString(Parameters& set, const char* name, uint32_t key, const char* text) {
    set.entries.emplace_back(name, key, text, 0);
}

}  // namespace

void BubbleParameters::Define(Parameters& set) {
    constexpr uint32_t percent = ParamFlags::Percent;
    set.entries.emplace_back(ParamType::Choice, "Ellipse", FourCC("Znaa"), FourCC("Znab"), 0)
        .AddChoice("Ellipse", FourCC("Znac"))
        .AddChoice("Rectangle", FourCC("Znad"));
    AddFloat(set, "Ellipse Width", FourCC("Znae"), percent, 100.0, 400.0, 15000.0);
    AddFloat(set, "Ellipse Height", FourCC("Znaf"), percent, 100.0, 400.0, 15000.0);
    AddFloat(set, "Indicator Width", FourCC("Znag"), percent, 20.0, 250.0, 500.0);
    AddFloat(set, "Edge Thickness", FourCC("Znah"), 0, 2.0, 20.0, 100.0);
    AddFloat(set, "Indicator Thickness", FourCC("Znai"), 0, 2.0, 20.0, 100.0);
    AddColor(set, "Bubble Fill Color", FourCC("Znas"), 1.0);
    AddColor(set, "Edge Color", FourCC("Znaj"), 0.0);
    AddString(set, "Text", FourCC("Znak"), "Text");
    AddColor(set, "Text Color", FourCC("Znal"), 0.0);
    AddFloat(set, "X Position", FourCC("Znam"), percent, 1.0, 100.0, 100.0);
    AddFloat(set, "Y Position", FourCC("Znan"), percent, 15.0, 100.0, 100.0);
    AddFloat(set, "X Indi Position", FourCC("Znap"), percent, 1.0, 100.0, 100.0);
    AddFloat(set, "Y Indi Position", FourCC("Znaq"), percent, 15.0, 100.0, 100.0);
    AddBool(set, "Bounding Box", FourCC("Znar"), true);
    AddFloat(set, "Font Size", FourCC("Znao"), 0, 12.0, 40.0, 4000.0);
    AddString(set, "Font Facename", FourCC("Znat"), "Arial");
    AddInt(set, "Font Family", FourCC("Znav"), 4);
    AddInt(set, "Font Style", FourCC("Znaw"), 0);
    AddInt(set, "Font Weight", FourCC("Znax"), 0);
    AddBool(set, "Font Underline", FourCC("Znay"), false);
    AddChoice(set, "Fit", FourCC("Znba"), FourCC("Znbb"),
              {{"None", FourCC("Znbc")},
               {"Shrink Text", FourCC("Znbd")},
               {"Grow Balloon", FourCC("Znbe")},
               {"Grow, Then Shrink", FourCC("Znbf")}});
    AddRange(set, "Smallest Text", FourCC("Znbg"), 50.0, 10.0, 100.0, 100.0);
    AddRange(set, "Text Inset", FourCC("Znbh"), kAutomaticInset, kAutomaticInset, 1000.0, 100.0);
    AddBool(set, "Lines Follow Shape", FourCC("Znbi"), false);
    AddChoice(set, "Alignment", FourCC("Znbj"), FourCC("Znbk"),
              {{"Centre", FourCC("Znbl")},
               {"Left", FourCC("Znbm")},
               {"Right", FourCC("Znbn")},
               {"Justified", FourCC("Znbo")}});
    AddRange(set, "Line Spacing", FourCC("Znbp"), 100.0, 50.0, 300.0, 300.0);
    AddChoice(set, "Line Breaking", FourCC("Znbq"), FourCC("Znbr"),
              {{"Greedy", FourCC("Znbs")}, {"Balanced", FourCC("Znbt")}});
    AddFloat(set, "Text Outline Width", FourCC("Znbu"), 0, 0.0, 20.0, 100.0);
    AddColor(set, "Text Outline Color", FourCC("Znbv"), 1.0);
}

}  // namespace Zindle
