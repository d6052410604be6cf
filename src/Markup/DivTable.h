// Tables: "table" (CDivTable), its rows "tr" (CDivTr) and their cells "td"
// (CDivTd). The table measures every row's cells to find one width per
// column, fits the columns to the width it has, lays the rows out top to
// bottom and the cells of a row left to right at the column widths, makes all
// cells of a row as tall as its tallest, and sits on its parent's line as one
// item. Cell spacing is the table's margin box and cell padding its padding
// box; rows and cells inherit both and may set sides of their own.
//
// Only the leading children of the right kind take part: the rows of a
// table are its children up to the first that is not a "tr", the cells of a
// row its children up to the first that is not a "td".
#pragma once

#include "Markup/Div.h"

#include <vector>

class CDivTable : public CDiv
{
public:
    struct CColumn
    {
        float width = 0.0f;
        bool fixed = false; // some cell of the column has an explicit width
    };

    CDivTable();

    void LoadAttributes(CXmlNode* node) override;
    CRefPtr<CDivLine> Place(CDivLine* current) override;
    void SetPosition(const Vector2<float>& position) override;
    void Translate(const Vector2<float>& offset) override;
    void Draw() override;

    // The leading children whose tag is `tag`.
    static std::vector<CDiv*> LeadingChildren(const CDiv& element, const char* tag);
    // Reads "cellspacing" into the margin box and "cellpadding" into the
    // padding box, when present.
    static void ReadSpacing(CXmlNode* node, Vector4<float>& margin, Vector4<float>& padding);
};

class CDivTr : public CDiv
{
public:
    CDivTr();

    // Measures the row's cells into the columns.
    void MeasureCells(std::vector<CDivTable::CColumn>& columns);
    // Places the cells at the column widths and sets the row's size.
    void PlaceCells(const std::vector<CDivTable::CColumn>& columns);

    void SetPosition(const Vector2<float>& position) override;
    void Translate(const Vector2<float>& offset) override;
    void Draw() override;
    Vector4<float> GetMargin() override;
    Vector4<float> GetPadding() override;
};

class CDivTd : public CDiv
{
public:
    CDivTd();

    void LoadAttributes(CXmlNode* node) override;
    // Lays the cell's content out at the cell's width; the cell's line.
    CDivLine* PlaceCell();
    void SetPosition(const Vector2<float>& position) override;
    void Draw() override;
    Vector4<float> GetMargin() override;
    Vector4<float> GetPadding() override;
    // Transparent to the cell's content, which must not paint the cell's
    // background again.
    Vector4<float> GetBackgroundColour() override;
    // The colour the cell itself is filled with.
    Vector4<float> GetCellColour();

    int32_t GetColspan() const { return m_colspan; }

private:
    int32_t m_colspan = 1;
};
