#include "OVHostPS/Pixels/ExtraBuffers.h"

#include <utility>

namespace OV::Host::PS {

ExtraBuffers::ExtraBuffers(const PixelCall& call, size_t count)
    : count_(count), buffers_(std::allocator<ImageBuffer>().allocate(count)) {
    size_t made = 0;
    try {
        for (; made < count; ++made)
            std::construct_at(buffers_ + made, call);
    } catch (...) {
        count_ = made;
        Destroy();
        throw;
    }
}

ExtraBuffers::~ExtraBuffers() { Destroy(); }

ExtraBuffers::ExtraBuffers(ExtraBuffers&& other) noexcept
    : count_(std::exchange(other.count_, 0)), buffers_(std::exchange(other.buffers_, nullptr)) {}

ExtraBuffers& ExtraBuffers::operator=(ExtraBuffers&& other) noexcept {
    if (this != &other) {
        Destroy();
        count_ = std::exchange(other.count_, 0);
        buffers_ = std::exchange(other.buffers_, nullptr);
    }
    return *this;
}

void ExtraBuffers::Destroy() noexcept {
    if (!buffers_)
        return;
    std::destroy_n(buffers_, count_);
    std::allocator<ImageBuffer>().deallocate(buffers_, count_);
    buffers_ = nullptr;
    count_ = 0;
}

}  // namespace OV::Host::PS
