// The flow layout in view units, without a display: wrapping at the width
// limit, the advance after an item, blocks ending lines, padding, relative and
// absolute offsets, alignment, and the mended corners (a chain shifted past an
// absolutely placed item, a block placed without a line, an empty chain).
#include "MarkupTestSupport.h"

#include "InstallDir.h"
#include "Markup/DivLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One row of the table: a document to lay out and where some of its elements must land. Elements
// that are not listed go unchecked, so a row names just the ids its rule turns on.
struct Case
{
    const char* what;
    const char* markup;
    // Expected positions are given after scaling: at scale 2, a left of 5 and a top of 7 are
    // expected at (10, 14).
    float scale;
    // id -> expected position
    std::vector<std::pair<const char*, Vector2<float>>> positions;
};

class DivLineTest : public ::testing::Test
{
protected:
    // gtest builds a fresh fixture object for each test, so no test shares this object with
    // another.
    CInstallDir install{"divlinetest"};
};
} // namespace

TEST_F(DivLineTest, PlacesItemsAsTheTableSays)
{
    // Some rows worked through. Advance: 90 + 5 would fit in 100, but the advance of 30 puts the
    // pen at 120, so b wraps while a stays. Padding: 100 less 10 on each side leaves 80, which two
    // boxes of 40 fill exactly, so even a box 1 wide wraps. Centred: a alone starts at (100 - 60)
    // / 2 = 20; b and c together take 90, so b starts at 5 and c at 65. Shifted chain: "after"
    // gets the padding of 10 both ways plus the absolute item's height of 10, giving (10, 20).
    const Case cases[] = {
        {"wrapping", R"(<pane width="100"><box id="a" width="40" height="10"/><box id="b" width="40" height="10"/>
            <box id="c" width="40" height="10"/></pane>)",
         1.0f, {{"a", {0, 0}}, {"b", {40, 0}}, {"c", {0, 10}}}},
        {"exactly as wide as the space fits", R"(<pane width="100"><box id="a" width="60" height="10"/>
            <box id="b" width="40" height="10"/></pane>)",
         1.0f, {{"b", {60, 0}}}},
        {"one unit wider goes to the next line", R"(<pane width="100"><box id="a" width="60" height="10"/>
            <box id="b" width="41" height="10"/></pane>)",
         1.0f, {{"b", {0, 10}}}},
        {"the advance is no part of its own item's fit", R"(<pane width="100">
            <box id="a" width="90" height="10" advance="30"/><box id="b" width="5" height="10"/></pane>)",
         1.0f, {{"a", {0, 0}}, {"b", {0, 10}}}},
        {"the advance moves the pen", R"(<pane width="100"><box id="a" width="20" height="10" advance="5"/>
            <box id="b" width="5" height="10"/></pane>)",
         1.0f, {{"b", {25, 0}}}},
        {"blocks end lines", R"(<pane width="100"><div id="a" height="10"/><div id="b" height="20"/>
            <box id="c" width="10" height="5"/></pane>)",
         1.0f, {{"a", {0, 0}}, {"b", {0, 10}}, {"c", {0, 30}}}},
        {"padding narrows the children's lines", R"(<pane width="100"><div style="padding:10;">
            <box id="a" width="40" height="10"/><box id="b" width="40" height="10"/>
            <box id="c" width="1" height="10"/></div></pane>)",
         1.0f, {{"a", {10, 10}}, {"b", {50, 10}}, {"c", {10, 20}}}},
        {"relative with right 0 is flush right", R"(<pane width="100">
            <div id="a" style="position:relative;right:0;" width="30" height="10"/></pane>)",
         1.0f, {{"a", {70, 0}}}},
        {"absolute ignores what came before", R"(<pane width="100"><div height="50"/>
            <div id="a" style="position:absolute;left:5;top:7;" width="10" height="10"/></pane>)",
         2.0f, {{"a", {10, 14}}}},
        {"centred lines each on their own width", R"(<pane width="100" style="text-align:centre;">
            <box id="a" width="60" height="10"/><box id="b" width="60" height="10"/>
            <box id="c" width="30" height="10"/></pane>)",
         1.0f, {{"a", {20, 0}}, {"b", {5, 10}}, {"c", {65, 10}}}},
        {"right aligned", R"(<pane width="100" align="right"><box id="a" width="60" height="10"/></pane>)",
         1.0f, {{"a", {40, 0}}}},
        {"bottom aligned content moves down", R"(<pane width="100">
            <div style="height:100;vertical-align:bottom;"><div id="a" height="40"/></div></pane>)",
         1.0f, {{"a", {0, 60}}}},
        {"scaled sizes", R"(<pane width="100"><box id="a" width="60" height="10"/>
            <box id="b" width="60" height="10"/></pane>)",
         2.0f, {{"b", {0, 20}}}},
        {"a chain shifted past an absolute item moves what follows it", R"(<pane width="100">
            <div style="padding:10;"><div id="abs" style="position:absolute;left:0;top:0;" width="10" height="10"/>
            <box id="after" width="20" height="5"/></div></pane>)",
         1.0f, {{"abs", {0, 0}}, {"after", {10, 20}}}},
    };
    for (const Case& c : cases)
    {
        // Held for the whole inner loop, because FindById hands out plain pointers into this
        // pane's tree.
        CRefPtr<CDivPane> pane = LayOut(c.markup, c.scale);
        for (const auto& [id, expected] : c.positions)
        {
            CDiv* e = pane->FindById(id);
            // An assertion, since the next lines dereference the pointer. It leaves the whole
            // test, so the rows after a missing id are not run.
            ASSERT_NE(e, nullptr) << c.what << ": " << id;
            EXPECT_FLOAT_EQ(e->GetPosition().x, expected.x) << c.what << ": " << id;
            EXPECT_FLOAT_EQ(e->GetPosition().y, expected.y) << c.what << ": " << id;
        }
    }
}

TEST_F(DivLineTest, BlocksTakeTheirSizeFromTheirContent)
{
    CRefPtr<CDivPane> pane = LayOut(R"(<pane width="100"><div id="d" style="padding:10;">
        <box width="40" height="10"/><box width="40" height="12"/></div>
        <div id="empty"/></pane>)");
    CDiv* d = pane->FindById("d");
    // Fills the line's width; as tall as its content plus padding.
    EXPECT_FLOAT_EQ(d->GetSize().x, 100.0f);
    // The boxes take 80, just the width left between the paddings, so they share one line as tall
    // as the taller: 12 + 10 + 10 = 32. Had they wrapped, it would be 10 + 12 + 20 = 42.
    EXPECT_FLOAT_EQ(d->GetSize().y, 32.0f);
    // An empty block below other content measures nothing, never less.
    EXPECT_FLOAT_EQ(pane->FindById("empty")->GetSize().y, 0.0f);
    // The padded block's 32 plus nothing for the empty one.
    EXPECT_FLOAT_EQ(pane->GetSize().y, 32.0f);
}

TEST_F(DivLineTest, WordsOfOneLineShareTheLargestHeightAndDescent)
{
    // The boxes are made by tag name below, so the tag has to be registered first.
    CTestBox::Register();
    CRefPtr<CDivLine> line = CDivLine::Create(nullptr, Vector2<float>(), 100.0f);
    CRefPtr<CDiv> a = ElementFactory::Make("box"), b = ElementFactory::Make("box");
    a->SetExplicitSize(Vector2<float>(10, 8));
    a->SetLineDescent(2.0f);
    b->SetExplicitSize(Vector2<float>(10, 16));
    b->SetLineDescent(4.0f);
    CDivLine::Place(line.Get(), a.Get());
    CDivLine::Place(line.Get(), b.Get());
    // The smaller box went in first, with 8 and 2. Placing the second must therefore also raise
    // the values of an item already on the line.
    for (CDiv* e : {a.Get(), b.Get()})
    {
        EXPECT_FLOAT_EQ(e->GetLineHeight(), 16.0f);
        EXPECT_FLOAT_EQ(e->GetLineDescent(), 4.0f);
    }
    EXPECT_FLOAT_EQ(line->GetUsedWidth(), 20.0f);
}

TEST_F(DivLineTest, ABlockPlacedWithoutALineGetsOneOfItsOwn)
{
    CRefPtr<CDivPane> source = LayOut(R"(<pane><div id="d" width="50"><box width="10" height="10"/></div></pane>)");
    CRefPtr<CDiv> d(source->FindById("d"));
    // The block already has inner lines from the layout above, so this places it a second time.
    // Keeping the returned reference holds the new line for the comparison below.
    CRefPtr<CDivLine> own = d->Place(nullptr);
    ASSERT_TRUE(own);
    // It sits on the line it was given, never on its own content's chain.
    EXPECT_EQ(d->GetOwnerLine(), own.Get());
    for (CDivLine* l = d->GetInnerLine(); l; l = l->GetNext())
        for (const CRefPtr<CDiv>& item : l->GetItems())
            EXPECT_NE(item.Get(), d.Get());
    // Still the height of its one box: a second placing must not stack the content again to 20.
    EXPECT_FLOAT_EQ(d->GetSize().y, 10.0f);
}

TEST_F(DivLineTest, AnOffsetPenStartsANewLineOnlyAfterItems)
{
    CRefPtr<CDivLine> line = CDivLine::Create(nullptr, Vector2<float>(), 100.0f);
    // The line is still empty, so the pen moves in place and the same line comes back.
    EXPECT_EQ(CDivLine::OffsetPen(line.Get(), Vector2<float>(5, 0)), line.Get());
    EXPECT_EQ(line->GetPen(), Vector2<float>(5, 0));
    CTestBox::Register();
    CRefPtr<CDiv> a = ElementFactory::Make("box");
    a->SetExplicitSize(Vector2<float>(10, 8));
    CDivLine::Place(line.Get(), a.Get());
    CDivLine* next = CDivLine::OffsetPen(line.Get(), Vector2<float>(3, 0));
    EXPECT_NE(next, line.Get());
    // The new line starts below the 8-high box, and x counts from the line's start: 3, not added
    // to the earlier offset of 5 or the box's width.
    EXPECT_EQ(next->GetPen(), Vector2<float>(3, 8));
}
