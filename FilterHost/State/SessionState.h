#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace FilterHost {

// What a plug-in leaves with its host between invocations: the bytes of its data handle (the
// handle in its data slot) and of its parameter block. None where the slot or the record held
// nothing.
struct SessionState {
    std::optional<std::vector<uint8_t>> data;
    std::optional<std::vector<uint8_t>> parameters;

    bool operator==(const SessionState&) const = default;
};

}  // namespace FilterHost
