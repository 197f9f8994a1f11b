/*
 * Provides the tests with a parameter set whose contents are fixed: the constructor fills the
 * inherited entries and copies each default into its value. The overridden change hooks append to
 * a log in call order, and the scale that GetScale reports comes from two fields a test can set.
 */
#pragma once

#include "OVParam/FourCC.h"
#include "OVParam/ParamFlags.h"
#include "OVParam/Parameters.h"

#include <string>
#include <vector>

// A small set of every stored kind that logs its change hooks and can report a drawing scale.
class RecordingParameters : public OV::Host::Param::Parameters {
public:
    // Each name is a position in entries, so this order must match the order of the emplace_back
    // calls in the constructor. A new entry needs its name at the same place here.
    enum Index : uint64_t { Count, Size, Visible, Label, Mode, Tint, Anchor, Fixed, Untracked, Hidden };

    RecordingParameters() {
        using namespace OV::Host::Param;
        auto& count = entries.emplace_back(ParamType::Int, "Count", FourCC("Cnt "), 0, 0);
        count.min.SetInt(-10);
        count.max.SetInt(10);
        count.defaultValue.SetInt(3);
        auto& size = entries.emplace_back(ParamType::Float, "Size", FourCC("Size"), 0, ParamFlags::Percent);
        size.min.SetFloat(0.0);
        size.max.SetFloat(15000.0);
        size.defaultValue.SetFloat(100.0);
        entries.emplace_back(ParamType::Bool, "Visible", FourCC("Vsbl"), 0, 0).defaultValue.SetBool(true);
        entries.emplace_back("Label", FourCC("Labl"), "Text", 0);
        entries.emplace_back(ParamType::Choice, "Mode", FourCC("Mode"), FourCC("Mdty"), 0)
            .AddChoice("Ellipse", FourCC("Elps"))
            .AddChoice("Rectangle", FourCC("Rect"));
        entries.emplace_back("Tint", FourCC("Tint"), 0, 1.0, 0.5, 0.0);
        entries.emplace_back(ParamType::Point, "Anchor", 0, 0, 0).defaultValue.SetPoint({10.0, 20.0});
        // The same point as Anchor with the Percent flag added, so tests can compare how the flag
        // changes handling.
        entries.emplace_back(ParamType::Point, "Fixed", 0, 0, ParamFlags::Percent).defaultValue.SetPoint({10.0, 20.0});
        entries.emplace_back(ParamType::Int, "Untracked", 0, 0, ParamFlags::NoUndo).max.SetInt(100);
        entries.emplace_back(ParamType::Custom9, "Hidden", 0, 0, 0);
        // Runs after all entries are in place, so a fresh set starts at its defaults, with Count
        // at 3 and Size at 100.
        for (auto& entry : entries)
            entry.value = entry.defaultValue;
    }

    // The words "will" and "changed" with the index, as in "will 0" and "changed 0" for Count, let
    // a test check the order of the hooks.
    void ParamWillChange(uint64_t index) override { log.push_back("will " + std::to_string(index)); }
    void ParamChanged(uint64_t index) override { log.push_back("changed " + std::to_string(index)); }
    void GetScale(float& x, float& y) const override {
        x = scaleX;
        y = scaleY;
    }

    std::vector<std::string> log;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};
