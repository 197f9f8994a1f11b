#pragma once

#include "OVHostPS/Pixels/ImageBuffer.h"

#include <cstddef>
#include <memory>

namespace OV::Host::PS {

struct PixelCall;

// The extra input buffers of a render side by side in one block, so that a render can step
// from the first to the others (Host::Render takes a pointer to the first). The filter run
// and the preview hold them so.
class ExtraBuffers {
public:
    ExtraBuffers() = default;
    // count empty buffers of the call.
    ExtraBuffers(const PixelCall& call, size_t count);
    ~ExtraBuffers();
    ExtraBuffers(ExtraBuffers&& other) noexcept;
    ExtraBuffers& operator=(ExtraBuffers&& other) noexcept;
    ExtraBuffers(const ExtraBuffers&) = delete;
    ExtraBuffers& operator=(const ExtraBuffers&) = delete;

    size_t Size() const { return count_; }
    ImageBuffer& operator[](size_t i) { return buffers_[i]; }
    // The first buffer, or null when there are none.
    ImageBuffer* First() { return count_ ? buffers_ : nullptr; }

private:
    void Destroy() noexcept;

    size_t count_ = 0;
    ImageBuffer* buffers_ = nullptr;
};

}  // namespace OV::Host::PS
