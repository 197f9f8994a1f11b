#include "FilterHost/Files/FilePieces.h"

#include <algorithm>
#include <cstring>

namespace FilterHost {

FilePieces::FilePieces(std::vector<uint8_t> bytes) : size_(bytes.size()) { pieces_.emplace_back(std::move(bytes)); }

std::span<const uint8_t> FilePieces::BytesOf(const Piece& piece) {
    if (const auto* owned = std::get_if<std::vector<uint8_t>>(&piece))
        return *owned;
    return std::get<std::span<const uint8_t>>(piece);
}

void FilePieces::Borrow(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    auto* last = pieces_.empty() ? nullptr : std::get_if<std::span<const uint8_t>>(&pieces_.back());
    if (last && last->data() + last->size() == bytes.data())
        *last = {last->data(), last->size() + bytes.size()};
    else
        pieces_.emplace_back(bytes);
    size_ += bytes.size();
}

void FilePieces::Store(uint64_t position, std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    if (position > size_)
        Append(std::vector<uint8_t>(position - size_));
    const size_t inside = static_cast<size_t>(std::min<uint64_t>(bytes.size(), size_ - position));
    Overwrite(position, bytes.first(inside));
    Append(bytes.subspan(inside));
}

// Adds to the last piece when it is owned, else as an owned piece of its own.
void FilePieces::Append(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    auto* last = pieces_.empty() ? nullptr : std::get_if<std::vector<uint8_t>>(&pieces_.back());
    if (last)
        last->insert(last->end(), bytes.begin(), bytes.end());
    else
        pieces_.emplace_back(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    size_ += bytes.size();
}

// Bytes that lie within the file: each piece they fall on is made owned, then written.
void FilePieces::Overwrite(uint64_t position, std::span<const uint8_t> bytes) {
    const uint64_t end = position + bytes.size();
    uint64_t start = 0;
    for (Piece& piece : pieces_) {
        const std::span<const uint8_t> held = BytesOf(piece);
        const uint64_t pieceEnd = start + held.size();
        if (start < end && position < pieceEnd) {
            if (std::holds_alternative<std::span<const uint8_t>>(piece))
                piece = std::vector<uint8_t>(held.begin(), held.end());
            const uint64_t from = std::max(position, start);
            const uint64_t to = std::min(end, pieceEnd);
            std::memcpy(std::get<std::vector<uint8_t>>(piece).data() + (from - start), bytes.data() + (from - position),
                        static_cast<size_t>(to - from));
        }
        start = pieceEnd;
    }
}

std::vector<std::span<const uint8_t>> FilePieces::Spans() const {
    std::vector<std::span<const uint8_t>> spans;
    spans.reserve(pieces_.size());
    for (const Piece& piece : pieces_) {
        if (!BytesOf(piece).empty())
            spans.push_back(BytesOf(piece));
    }
    return spans;
}

std::vector<uint8_t> FilePieces::Flatten() && {
    if (pieces_.size() == 1 && std::holds_alternative<std::vector<uint8_t>>(pieces_.front()))
        return std::move(std::get<std::vector<uint8_t>>(pieces_.front()));
    std::vector<uint8_t> bytes;
    bytes.reserve(size_);
    for (const Piece& piece : pieces_) {
        const std::span<const uint8_t> held = BytesOf(piece);
        bytes.insert(bytes.end(), held.begin(), held.end());
    }
    return bytes;
}

}  // namespace FilterHost
