/*
 * Drives the undo and redo history of a parameter set, mostly through edits of one integer entry,
 * and checks values, group lists and logged notifications. ChangeCount records the entry before
 * setting it, so a group holds the values an undo puts back. Undo and Redo move groups between the
 * two lists, and the mark tests build on this: RevertToMark takes such steps until the undo depth
 * matches the marked one. Count starts at 3, which is why 3 is the value expected after a full
 * undo.
 */
#include "RecordingParameters.h"

#include <gtest/gtest.h>

namespace {

using Index = RecordingParameters::Index;

// Records a change of Count to value as its own group, as an edit of the dialog does.
void ChangeCount(RecordingParameters& set, int32_t value) {
    // Recording comes first because the history saves the value held at that moment; after SetInt
    // it would save the new value and an undo would change nothing.
    set.RecordChange(Index::Count);
    set.SetInt(value, Index::Count);
}

TEST(History, RevertToMarkIsFalseWithoutAMark) {
    RecordingParameters set;
    ChangeCount(set, 5);
    EXPECT_FALSE(set.RevertToMark());
    EXPECT_EQ(set.GetInt(Index::Count), 5);
}

TEST(History, SecondRecordInAGroupKeepsTheFirstValueAndDoesNotNotify) {
    RecordingParameters set;
    set.BeginChangeGroup();
    ChangeCount(set, 5);
    ChangeCount(set, 6);
    set.EndChangeGroup();
    // The first record logs the entry, the second finds index 0 already in the group, and SetInt
    // logs nothing itself.
    EXPECT_EQ(set.log, (std::vector<std::string>{"will 0"}));
    ASSERT_EQ(set.undoGroups.size(), 1u);
    EXPECT_EQ(set.undoGroups[0].at(Index::Count).AsInt(), 3);
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.GetInt(Index::Count), 3);
}

TEST(History, UntrackedEntryLeavesBothListsAlone) {
    RecordingParameters set;
    ChangeCount(set, 5);
    set.Undo();
    ASSERT_EQ(set.redoGroups.size(), 1u);
    // An entry outside the history must leave the redo list alone too, or editing it would cost
    // the user a pending redo.
    set.RecordChange(Index::Untracked);
    EXPECT_TRUE(set.undoGroups.empty());
    EXPECT_EQ(set.redoGroups.size(), 1u);
}

TEST(History, EmptyGroupIsDropped) {
    RecordingParameters set;
    set.BeginChangeGroup();
    set.BeginChangeGroup();
    // The nested call only raises the depth to 2; both levels share one group.
    EXPECT_EQ(set.undoGroups.size(), 1u);
    set.EndChangeGroup();
    EXPECT_EQ(set.groupDepth, 1);
    // Only the outermost end finishes the group, and since nothing was recorded there is no step
    // to keep.
    set.EndChangeGroup();
    EXPECT_EQ(set.groupDepth, 0);
    EXPECT_TRUE(set.undoGroups.empty());
    EXPECT_FALSE(set.Undo());
}

TEST(History, ChangesOutsideAGroupFormOneGroupEach) {
    RecordingParameters set;
    ChangeCount(set, 5);
    ChangeCount(set, 6);
    EXPECT_EQ(set.undoGroups.size(), 2u);
}

TEST(History, UndoRedoRestoreAndANewChangeClearsRedo) {
    RecordingParameters set;
    set.BeginChangeGroup();
    ChangeCount(set, 5);
    set.RecordChange(Index::Label);
    set.SetString("new", Index::Label);
    set.EndChangeGroup();
    // Drops the lines logged while recording, so the comparison below covers the undo alone.
    set.log.clear();

    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.GetInt(Index::Count), 3);
    EXPECT_EQ(set.GetString(Index::Label), "Text");
    // Entries are restored in index order, each wrapped in its own pair of hooks.
    EXPECT_EQ(set.log, (std::vector<std::string>{"will 0", "changed 0", "will 3", "changed 3"}));
    EXPECT_FALSE(set.Undo());

    EXPECT_TRUE(set.Redo());
    EXPECT_EQ(set.GetInt(Index::Count), 5);
    EXPECT_EQ(set.GetString(Index::Label), "new");
    EXPECT_FALSE(set.Redo());

    set.Undo();
    EXPECT_EQ(set.redoGroups.size(), 1u);
    ChangeCount(set, 9);
    EXPECT_TRUE(set.redoGroups.empty());
    EXPECT_FALSE(set.Redo());
}

TEST(History, UndoClosesAnOpenGroupFirst) {
    RecordingParameters set;
    set.BeginChangeGroup();
    ChangeCount(set, 5);
    // The group is still open at depth 1; it is closed, then its saved 3 replaces the 5.
    EXPECT_TRUE(set.Undo());
    EXPECT_EQ(set.groupDepth, 0);
    EXPECT_EQ(set.GetInt(Index::Count), 3);
}

TEST(History, RecordAllChangesMakesOneGroupOfTrackedEntries) {
    RecordingParameters set;
    set.RecordAllChanges();
    ASSERT_EQ(set.undoGroups.size(), 1u);
    EXPECT_EQ(set.undoGroups[0].size(), set.entries.size() - 1);
    EXPECT_FALSE(set.undoGroups[0].contains(Index::Untracked));
}

TEST(History, RevertToMarkUndoesBackToTheMark) {
    RecordingParameters set;
    ChangeCount(set, 4);
    set.SetMark();
    // The mark was set at depth 1. These two edits make it 3, so two undos are needed.
    ChangeCount(set, 5);
    ChangeCount(set, 6);
    EXPECT_TRUE(set.RevertToMark());
    EXPECT_EQ(set.GetInt(Index::Count), 4);
    EXPECT_EQ(set.undoGroups.size(), 1u);
    EXPECT_EQ(set.redoGroups.size(), 2u);
    EXPECT_TRUE(set.RevertToMark());  // already there
    EXPECT_EQ(set.GetInt(Index::Count), 4);
}

TEST(History, RevertToMarkRedoesForwardToTheMark) {
    RecordingParameters set;
    ChangeCount(set, 4);
    ChangeCount(set, 5);
    set.SetMark();
    // Two undos take the depth from the marked 2 to 0, so the way back is two redos.
    set.Undo();
    set.Undo();
    EXPECT_TRUE(set.RevertToMark());
    EXPECT_EQ(set.GetInt(Index::Count), 5);
    EXPECT_TRUE(set.redoGroups.empty());
}

TEST(History, RevertToMarkForwardFailsWithoutRedo) {
    RecordingParameters set;
    ChangeCount(set, 4);
    ChangeCount(set, 5);
    set.SetMark();
    set.Undo();
    set.Undo();
    ChangeCount(set, 7);  // clears the redo list
    // The depth is now 1 and the mark needs 2, but no redo is left to get there, so Count keeps
    // its 7.
    EXPECT_FALSE(set.RevertToMark());
    EXPECT_EQ(set.GetInt(Index::Count), 7);
}

}  // namespace
