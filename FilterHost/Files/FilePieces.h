#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace FilterHost {

// A file's bytes in order as a sequence of pieces, each either bytes it owns or a span of memory
// it borrows (an image's own rows), so that a large file is written without a copy of what it
// already holds. Borrowed memory must outlive the pieces and is never written through them: a
// store that falls on a borrowed piece copies that piece into one of its own first.
class FilePieces {
public:
    FilePieces() = default;
    // One owned piece, empty or not; the room it has reserved takes what is stored at the end.
    explicit FilePieces(std::vector<uint8_t> bytes);

    uint64_t Size() const { return size_; }
    // Appends a borrowed span; one that follows the last borrowed piece in memory extends it.
    void Borrow(std::span<const uint8_t> bytes);
    // Copies bytes to position; a position past the end leaves zeros in between.
    void Store(uint64_t position, std::span<const uint8_t> bytes);
    // The pieces in order, none empty.
    std::vector<std::span<const uint8_t>> Spans() const;
    // Every byte in one buffer: one owned piece is moved, not copied.
    std::vector<uint8_t> Flatten() &&;

private:
    using Piece = std::variant<std::vector<uint8_t>, std::span<const uint8_t>>;

    static std::span<const uint8_t> BytesOf(const Piece& piece);
    void Append(std::span<const uint8_t> bytes);
    void Overwrite(uint64_t position, std::span<const uint8_t> bytes);

    std::vector<Piece> pieces_;
    uint64_t size_ = 0;
};

}  // namespace FilterHost
