// FilePieces: borrowed memory is never written, bytes stored past the end leave zeros between.
#include "FilterHost/Files/FilePieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace FilterHost {
namespace {

TEST(FilePiecesTest, AStoreOnBorrowedBytesCopiesThemAndOnePastTheEndLeavesZeros) {
    const std::vector<uint8_t> lent{1, 2, 3, 4, 5, 6};
    FilePieces pieces(std::vector<uint8_t>{9, 9});
    pieces.Borrow(std::span(lent).first(3));
    pieces.Borrow(std::span(lent).subspan(3));  // follows the last piece in memory: extends it
    EXPECT_EQ(pieces.Spans().size(), 2u);
    EXPECT_EQ(pieces.Spans().back().data(), lent.data());
    pieces.Store(1, std::vector<uint8_t>{7, 7, 7});  // across the owned piece and the borrowed one
    pieces.Store(10, std::vector<uint8_t>{8});
    EXPECT_EQ(lent, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pieces.Size(), 11u);
    EXPECT_EQ(std::move(pieces).Flatten(), (std::vector<uint8_t>{9, 7, 7, 7, 3, 4, 5, 6, 0, 0, 8}));
}

}  // namespace
}  // namespace FilterHost
