/*
 * Builds a parameter set covering many kinds, then overwrites its values in place, so a test that
 * stores, changes and reads back can tell a restored value from an untouched one. The two steps
 * share only the entry order: AllKinds must append in the order of AllKindsIndex, because
 * ChangeAll finds its entries by those positions.
 */
#include "OVHostPS/Testing/SampleSets.h"

#include "OVParam/ParamFlags.h"

namespace OV::Host::PS::Testing {

using Param::FourCC;
using Param::ParamFlags;
using Param::ParamType;

namespace {

// Use the returned reference at once to set the value, before another append to the set could move
// the entry.
Param::Param& Number(Param::Parameters& set, ParamType kind, const char* name, const char (&key)[5], uint32_t flags) {
    Param::Param& entry = set.entries.emplace_back(kind, name, FourCC(key), 0, flags);
    if (kind == ParamType::Float) {
        entry.min.SetFloat(0.0);
        entry.max.SetFloat(1000.0);
    } else {
        entry.min.SetInt(0);
        entry.max.SetInt(1000);
    }
    return entry;
}

}  // namespace

Param::Parameters AllKinds() {
    Param::Parameters set;
    Number(set, ParamType::Int, "Int", "Tsia", 0).value.SetInt(42);
    Number(set, ParamType::Int2, "Int2", "Tsib", 0).value.SetInt(7);
    Number(set, ParamType::Float, "Plain", "Tsic", 0).value.SetFloat(2.5);
    Number(set, ParamType::Float, "Percent", "Tsid", ParamFlags::Percent).value.SetFloat(100.0);
    Number(set, ParamType::Float, "Angle", "Tsie", ParamFlags::Angle).value.SetFloat(45.0);
    Number(set, ParamType::Float, "Pixels", "Tsif", ParamFlags::Pixels).value.SetFloat(12.0);
    set.entries.emplace_back(ParamType::Bool, "Bool", FourCC("Tsig"), 0, 0).value.SetBool(true);
    set.entries.emplace_back("String", FourCC("Tsih"), "Hello", 0);
    // Built by the text constructor like String, then given its own kind.
    Param::Param& string2 = set.entries.emplace_back("String2", FourCC("Tsii"), "Wörld", 0);
    string2.kind = ParamType::String2;
    set.entries.emplace_back(ParamType::Choice, "Choice", FourCC("Tsij"), FourCC("Tsit"), 0)
        .AddChoice("One", FourCC("Tsi1"))
        .AddChoice("Two", FourCC("Tsi2"))
        .value.SetInt(1);
    set.entries.emplace_back("Color", FourCC("Tsik"), 0, 0.25, 0.5, 0.75);
    set.entries.emplace_back(ParamType::Point, "Point", FourCC("Tsil"), 0, 0).value.SetPoint({30.0, -4.5});
    set.entries.emplace_back(ParamType::Custom9, "Custom", FourCC("Tsim"), 0, 0);
    Number(set, ParamType::Int, "Unkeyed", "Tsin", 0).value.SetInt(5);
    // With the key cleared after the append, no entry answers to Tsin. Nothing may be appended in
    // between, since back() must still be this entry.
    set.entries.back().key = 0;
    Number(set, ParamType::Int, "Not In Actions", "Tsio", ParamFlags::NotInActions).value.SetInt(9);
    return set;
}

// Needs the full AllKinds set, since positions are not checked. Numbers move below their 0 to 1000
// range, as Int does from 42 to -1.
void ChangeAll(Param::Parameters& set) {
    set.entries[kInt].value.SetInt(-1);
    set.entries[kInt2].value.SetInt(-2);
    for (uint64_t index : {kPlainFloat, kPercentFloat, kAngleFloat, kPixelFloat})
        set.entries[index].value.SetFloat(-3.0);
    set.entries[kBool].value.SetBool(false);
    set.entries[kString].value.text = "changed";
    set.entries[kString2].value.text = "";
    set.entries[kChoice].value.SetInt(0);
    set.entries[kColor].value.SetColor({0.9, 0.9, 0.9});
    set.entries[kPoint].value.SetPoint({-1.0, -1.0});
    set.entries[kUnkeyed].value.SetInt(-5);
    set.entries[kNotInActions].value.SetInt(-9);
}

}  // namespace OV::Host::PS::Testing
