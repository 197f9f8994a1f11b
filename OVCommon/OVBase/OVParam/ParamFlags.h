#pragma once

#include <cstdint>

namespace OV::Host::Param {

// Bits of an entry's flags word. Bits not named here are always 0.
struct ParamFlags {
    static constexpr uint32_t Percent = 0x1;  // Float recorded as "#Prc"; Point ignores the drawing scale
    static constexpr uint32_t Angle = 0x2;    // Float recorded as "#Ang"
    static constexpr uint32_t Pixels = 0xC;   // either bit: Float recorded as "#Pxl"
    static constexpr uint32_t NotInPresets = 0x10;
    static constexpr uint32_t HasDependents = 0x400;  // a change may change other entries
    static constexpr uint32_t NoUndo = 0x1000;        // changes are not recorded in the history
    static constexpr uint32_t NoRender = 0x2000;      // a change needs no new preview render
    static constexpr uint32_t NotInActions = 0x4000;
    static constexpr uint32_t ActionFactor = 0x1000000;         // action Float × storageFactor
    static constexpr uint32_t ActionColor255 = 0x2000000;       // action Color as 0..255 integers
    static constexpr uint32_t ActionColor32768 = 0x4000000;     // action Color as 0..32768 integers
    static constexpr uint32_t RegistryFactor = 0x8000000;       // registry Float × storageFactor
    static constexpr uint32_t RegistryColor255 = 0x10000000;    // registry Color as 0..255 integers
    static constexpr uint32_t RegistryColor32768 = 0x20000000;  // registry Color as 0..32768 integers
};

}  // namespace OV::Host::Param
