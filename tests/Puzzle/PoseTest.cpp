// Stances: packing, translation, comparison and the text form.
#include "Puzzle/Pose.h"

#include "Puzzle/Skeleton.h"
#include "Puzzle/SkeletonDesc.h"

#include <gtest/gtest.h>

namespace
{
// The position in the list is the foot number, so the first cell goes to foot 0.
CPose Make(std::initializer_list<Vector2<int>> cells)
{
    CPose pose;
    unsigned i = 0;
    for (const Vector2<int>& c : cells)
        pose.SetCell(i++, c);
    return pose;
}
} // namespace

TEST(PoseTest, PacksCellsAsNibblesAndPrintsThemFromFootThree)
{
    const CPose pose = Make({{1, 2}, {3, 4}, {5, 6}, {7, 0}});
    // Each foot takes one byte, with y in the high four bits and x in the low four, and foot 0 in
    // the lowest byte. Foot 0 at (1, 2) gives 0x21 and foot 3 at (7, 0) gives 0x07 at the top.
    EXPECT_EQ(pose.Value(), 0x07654321u);
    EXPECT_EQ(pose.Format(), "07654321");
    EXPECT_EQ(CPose::Parse("07654321"), pose);
    EXPECT_EQ(pose.GetCell(2), Vector2<int>(5, 6));
    // A foot number past 3 is no error: reading gives the Max marker, and writing, as below,
    // changes nothing.
    EXPECT_EQ(pose.GetCell(4), Vector2<int>::Max);

    CPose changed = pose;
    changed.SetCell(4, {1, 1});
    EXPECT_EQ(changed, pose);
    // 17 is 0x11 and 18 is 0x12, so what stays is 1 and 2.
    changed.SetCell(0, {17, 18});  // only the low four bits are kept
    EXPECT_EQ(changed.GetCell(0), Vector2<int>(1, 2));
}

TEST(PoseTest, TextsThatAreNotEightCellDigitsAreNotRead)
{
    // "-", "8" and letters would name cells off the board.
    for (const char* text : {"0765432", "076543210", "", static_cast<const char*>(nullptr), "221-2111", "22122118",
                             "0000000A", "2212211 "})
    {
        EXPECT_TRUE(CPose::Parse(text).IsNone());
        // Starts from a real stance, so the check shows that a refused text leaves the target as
        // it was instead of setting it to none.
        CPose kept(0x12345670u);
        CPose::ParseInto(kept, text);
        EXPECT_EQ(kept.Value(), 0x12345670u);
    }
}

TEST(PoseTest, NormaliseMovesTheStanceToTheCorner)
{
    CPose pose = Make({{2, 3}, {4, 3}, {2, 5}, {4, 5}});
    // The result is the amount taken off, the smallest x and the smallest y over the feet. Adding
    // it to a cell leads back to the board.
    EXPECT_EQ(pose.Normalise(), Vector2<int>(2, 3));
    EXPECT_EQ(pose, Make({{0, 0}, {2, 0}, {0, 2}, {2, 2}}));
}

TEST(PoseTest, MoveCellLaysAStanceOntoAnotherByOneFoot)
{
    const CPose stored = Make({{0, 0}, {2, 0}, {0, 2}, {2, 2}});
    const CPose live = Make({{3, 4}, {5, 4}, {3, 6}, {5, 6}});
    // The whole stance is shifted so that the chosen foot lands on its cell in the live stance.
    // Both stances have the same shape, so foot 0 and foot 3 give the same shift, (3, 4).
    EXPECT_EQ(CPose::MoveCell(stored, live, 0), live);
    EXPECT_EQ(CPose::MoveCell(stored, live, 3), live);

    // A foot on (6, 0) carried two cells right leaves the board.
    const CPose edge = Make({{6, 0}, {4, 0}, {4, 1}, {5, 1}});
    const CPose target = Make({{6, 0}, {6, 0}, {4, 1}, {5, 1}});
    // Foot 1 goes from (4, 0) to (6, 0), a shift of two. That would put foot 0 at x = 8, past the
    // last column, 7, so there is no stance at all.
    EXPECT_TRUE(CPose::MoveCell(edge, target, 1).IsNone());
}

TEST(PoseTest, CountsEqualCellsAndFindsTheMovedFoot)
{
    const CPose a = Make({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    const CPose twoMoved = Make({{0, 0}, {2, 0}, {0, 2}, {1, 1}});
    const CPose oneMoved = Make({{0, 0}, {1, 0}, {0, 1}, {3, 3}});
    // -1 stands both for no foot moved and for more than one. CountEqualCells tells them apart,
    // with 4 and 2 here.
    EXPECT_EQ(CPose::MovedCell(a, twoMoved), -1);
    EXPECT_EQ(CPose::CountEqualCells(a, twoMoved), 2);
    EXPECT_EQ(CPose::MovedCell(a, a), -1);
    EXPECT_EQ(CPose::CountEqualCells(a, a), 4);
    EXPECT_EQ(CPose::MovedCell(a, oneMoved), 3);
    EXPECT_TRUE(a.AllDistinct());
    EXPECT_FALSE(Make({{0, 0}, {1, 0}, {0, 0}, {1, 1}}).AllDistinct());
}

TEST(PoseTest, ReadsAndPlacesTheSkeletonsFeet)
{
    CSkeletonDesc desc;
    desc.joints.resize(5);
    for (int i = 0; i < 4; ++i)
        desc.joints[i].draggable = true;
    CRefPtr<CSkeleton> skeleton = CRefPtr<CSkeleton>::Adopt(new CSkeleton);
    ASSERT_TRUE(skeleton->Build(desc));

    const CPose pose = Make({{1, 2}, {3, 4}, {5, 6}, {7, 0}});
    pose.ToSkeleton(*skeleton);
    EXPECT_EQ(skeleton->GetJoint(2)->position, Vector2<float>(5, 6));
    EXPECT_EQ(skeleton->GetJoint(2)->settled, Vector2<float>(5, 6));
    EXPECT_EQ(CPose::FromSkeleton(*skeleton), pose);

    // Only settled is changed, so this also shows that the stance is read from there and not from
    // position. Values go to the nearest cell: 2.49 to 2 and 5.5 up to 6.
    skeleton->GetJoint(0)->settled = Vector2<float>(2.49f, 5.5f);
    EXPECT_EQ(CPose::FromSkeleton(*skeleton).GetCell(0), Vector2<int>(2, 6));
    // Far off the board still reads as some cell, without undefined conversions.
    skeleton->GetJoint(0)->settled = Vector2<float>(-1e30f, 1e30f);
    CPose::FromSkeleton(*skeleton);
}
