// Table layout by a table of cases: column widths from the natural and the
// narrowest layouts of the cells, spare room shared by a table of a set
// width, rows as tall as their tallest cell, and where every cell ends up.
#include "MarkupTestSupport.h"

#include "Markup/DivLine.h"
#include "Markup/DivTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A cell holding one box of the given size.
std::string Cell(int width, int height, const std::string& attributes = "")
{
    return "<td" + attributes + "><box width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" /></td>";
}

// Rows stand the table's spacing apart, and each row keeps the same spacing
// again above and below its cells.
struct Case
{
    const char* name;
    std::string markup;           // the pane's content
    float paneWidth;
    Vector2<float> tableSize;
    std::vector<Vector4<float>> cells; // x, y, width, height of each cell, rows in order
};
} // namespace

TEST(DivTableTest, LaysOutAsTheTableSays)
{
    const std::string twoRows = "<tr>" + Cell(40, 10) + Cell(100, 10) + "</tr><tr>" + Cell(60, 20) + Cell(80, 5) + "</tr>";
    const Case cases[] = {
        {"natural widths", "<table cellspacing=\"2\">" + twoRows + "</table>", 400, {168, 46},
         {{2, 4, 60, 10}, {66, 4, 100, 10}, {2, 22, 60, 20}, {66, 22, 100, 20}}},
        {"a set width shares its spare room", "<table cellspacing=\"2\" width=\"300\">" + twoRows + "</table>", 400,
         {300, 46}, {{2, 4, 126, 10}, {132, 4, 166, 10}, {2, 22, 126, 20}, {132, 22, 166, 20}}},
        // Two boxes of 30 can break onto two lines; the fixed cell keeps 50.
        {"too wide: the free column gives way",
         "<table><tr><td><box width=\"30\" height=\"10\" /><box width=\"30\" height=\"10\" /></td>" +
             Cell(50, 10, " width=\"50\"") + "</tr></table>",
         100, {100, 20}, {{0, 0, 50, 20}, {50, 0, 50, 20}}},
        {"cells as tall as the row's tallest",
         "<table>" + std::string("<tr>") + Cell(10, 20) + Cell(10, 50) + "</tr></table>", 400, {20, 50},
         {{0, 0, 10, 50}, {10, 0, 10, 50}}},
        {"colspan changes nothing",
         "<table><tr>" + Cell(10, 20, " colspan=\"2\"") + Cell(10, 50) + "</tr></table>", 400, {20, 50},
         {{0, 0, 10, 50}, {10, 0, 10, 50}}},
        {"padding inside the cells", "<table cellpadding=\"3\"><tr>" + Cell(10, 10) + "</tr></table>", 400, {16, 16},
         {{0, 0, 16, 16}}},
    };
    for (const Case& c : cases)
    {
        CRefPtr<CDivPane> pane =
            LayOut("<pane width=\"" + std::to_string(static_cast<int>(c.paneWidth)) + "\">" + c.markup + "</pane>");
        ASSERT_FALSE(pane->GetChildren().empty()) << c.name;
        CDiv* table = pane->GetChildren()[0].Get();
        ASSERT_EQ(table->GetTag(), "table") << c.name;
        EXPECT_EQ(table->GetResolvedSize(), c.tableSize) << c.name;
        size_t i = 0;
        for (CDiv* row : CDivTable::LeadingChildren(*table, "tr"))
            for (CDiv* cell : CDivTable::LeadingChildren(*row, "td"))
            {
                ASSERT_LT(i, c.cells.size()) << c.name;
                const Vector4<float>& want = c.cells[i++];
                EXPECT_EQ(cell->GetPosition(), Vector2<float>(want.x, want.y)) << c.name << " cell " << i;
                EXPECT_EQ(cell->GetResolvedSize(), Vector2<float>(want.z, want.w)) << c.name << " cell " << i;
            }
        EXPECT_EQ(i, c.cells.size()) << c.name;
    }
}

TEST(DivTableTest, ContentSitsInsideItsCellAndMovesWithTheTable)
{
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"400\"><box width=\"400\" height=\"30\" />"
                                    "<table cellspacing=\"2\" cellpadding=\"3\"><tr>" +
                                    Cell(40, 10) + "<td><box id=\"inner\" width=\"20\" height=\"10\" /></td></tr>"
                                    "</table></pane>");
    CDiv* inner = pane->FindById("inner");
    ASSERT_NE(inner, nullptr);
    // Below the 30-high box; past the first cell (2 + 46 + 2), spacing 2 and
    // padding 3 in the second. Vertically the spacing counts for the table
    // and for the row alike.
    EXPECT_EQ(inner->GetPosition(), Vector2<float>(2 + 46 + 2 + 2 + 3, 30 + 2 + 2 + 3));
    // Outside any line a table is not laid out.
    CRefPtr<CDiv> loose = ElementFactory::Make("table");
    EXPECT_FALSE(loose->Place(nullptr));
    EXPECT_EQ(loose->GetSize(), Vector2<float>());
}

TEST(DivTableTest, CellsInheritSpacingAndAnswerNoBackgroundToTheirContent)
{
    CRefPtr<CDivPane> pane = LayOut("<pane width=\"400\" style=\"background-colour: 1,0,0,1;\"><table cellspacing=\"2\">"
                                    "<tr><td id=\"a\" bgcolor=\"0,0,1,0.5\"><box id=\"in\" width=\"5\" height=\"5\" /></td>"
                                    "<td id=\"b\" cellspacing=\"7\"><box width=\"5\" height=\"5\" /></td></tr></table></pane>",
                                    2.0f);
    auto* a = static_cast<CDivTd*>(pane->FindById("a"));
    auto* b = static_cast<CDivTd*>(pane->FindById("b"));
    EXPECT_EQ(a->GetMargin(), Vector4<float>(4, 4, 4, 4));
    EXPECT_EQ(b->GetMargin(), Vector4<float>(14, 14, 14, 14));
    EXPECT_EQ(a->GetCellColour(), Vector4<float>(0, 0, 1, 0.5f));
    // Without a colour of its own a cell fills with the pane's background.
    EXPECT_EQ(b->GetCellColour(), Vector4<float>(1, 0, 0, 1));
    EXPECT_EQ(pane->FindById("in")->GetBackgroundColour(), Vector4<float>());
}
