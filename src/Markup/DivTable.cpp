// Tables, rows and cells; see DivTable.h.
#include "Markup/DivTable.h"

#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlNode.h"
#include "Graphics/Graphics.h"
#include "Markup/DivLine.h"
#include "Markup/ElementFactory.h"

#include <algorithm>

namespace
{
// Lays out tables in two rounds. CDivTable::Place first has each row measure its cells into one
// shared list of columns, then stretches or shrinks those columns to the available width, and
// finally has each row place its cells again at the settled widths. That second round is needed
// because the height of a cell depends on how its content wraps. Rows and cells are laid out from
// the origin and reach their final place through SetPosition, which passes from table to row to
// cell. Only the unbroken run of matching children at the start takes part in this.
CRefPtr<CDiv> MakeTable()
{
    return CRefPtr<CDiv>::Adopt(new CDivTable);
}
CRefPtr<CDiv> MakeTr()
{
    return CRefPtr<CDiv>::Adopt(new CDivTr);
}
CRefPtr<CDiv> MakeTd()
{
    return CRefPtr<CDiv>::Adopt(new CDivTd);
}

// A row's or cell's box: the parent's answer with the sides the element sets
// itself replaced (times its scale).
Vector4<float> InheritedBox(CDiv& element, const Vector4<float>& own, Vector4<float> (CDiv::*parentBox)())
{
    const float unset = CDiv::kUnset;
    Vector4<float> result;
    // The parent is asked only if at least one side is missing. Its answer is already scaled, so
    // just the element's own sides are multiplied: left 3 at scale 2, under a parent giving 4 all
    // round, yields 6, 4, 4, 4.
    if (own.x == unset || own.y == unset || own.z == unset || own.w == unset)
        if (CDiv* parent = element.GetParent())
            result = (parent->*parentBox)();
    const float s = element.GetScale();
    if (own.x != unset)
        result.x = own.x * s;
    if (own.y != unset)
        result.y = own.y * s;
    if (own.z != unset)
        result.z = own.z * s;
    if (own.w != unset)
        result.w = own.w * s;
    return result;
}
// The most columns a cell may span: far beyond any table a pane lays out.
constexpr int kMaxColumns = 1000;
} // namespace

REGISTER_ELEMENT(Table, "Table", &MakeTable)
REGISTER_ELEMENT(Tr, "Tr", &MakeTr)
REGISTER_ELEMENT(Td, "Td", &MakeTd)

// ------------------------------------------------------------------ table

CDivTable::CDivTable() : CDiv("table", true, false) {}

std::vector<CDiv*> CDivTable::LeadingChildren(const CDiv& element, const char* tag)
{
    std::vector<CDiv*> found;
    for (const CRefPtr<CDiv>& child : element.GetChildren())
    {
        // Stops at the first child that is null or has another tag: of tr, tr, div, tr only the
        // first two are returned. The callers' static_casts to CDivTr and CDivTd rest on this tag
        // test. The pointers returned do not own the children.
        if (!child || child->GetTag() != tag)
            break;
        found.push_back(child.Get());
    }
    return found;
}

void CDivTable::ReadSpacing(CXmlNode* node, Vector4<float>& margin, Vector4<float>& padding)
{
    const auto& attributes = node->Attributes();
    CNumberReader numbers(*node);
    // An absent attribute leaves the sides as they were, so values read earlier by the base class
    // survive. One that is present sets all four sides.
    if (const auto it = attributes.find("cellspacing"); it != attributes.end())
    {
        const float v = numbers.Float(*node, "cellspacing", 0.0f, -kMaxLength, kMaxLength);
        margin = Vector4<float>(v, v, v, v);
    }
    if (const auto it = attributes.find("cellpadding"); it != attributes.end())
    {
        const float v = numbers.Float(*node, "cellpadding", 0.0f, -kMaxLength, kMaxLength);
        padding = Vector4<float>(v, v, v, v);
    }
}

void CDivTable::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (node)
        ReadSpacing(node, m_margin, m_padding);
}

CRefPtr<CDivLine> CDivTable::Place(CDivLine* current)
{
    m_size = Vector2<float>();
    if (!current)
        return nullptr;
    const Vector4<float> spacing = GetMargin();
    const float width = IsSet(m_explicitSize.x) ? m_explicitSize.x * GetScale() : current->GetWidthLimit();
    const std::vector<CDiv*> rows = LeadingChildren(*this, "tr");
    auto sum = [&](const std::vector<CColumn>& columns) {
        float total = 0.0f;
        for (const CColumn& column : columns)
            total += spacing.x + column.width + spacing.z;
        return total;
    };

    // Natural widths: every cell laid out at the full width.
    std::vector<CColumn> columns;
    for (CDiv* row : rows)
    {
        // MeasureCells offers each free cell the row's inner width, so the row has to be sized
        // first.
        row->SetSize(Vector2<float>(width, 0.0f));
        static_cast<CDivTr*>(row)->MeasureCells(columns);
    }
    const float natural = sum(columns);
    if (natural <= width)
    {
        // Only a table of a set width spreads its spare room.
        int free = 0;
        for (const CColumn& column : columns)
            free += column.fixed ? 0 : 1;
        if (natural < width && IsSet(m_explicitSize.x) && free > 0)
        {
            // For a set width of 300 and free columns of 80 and 120 without spacing, the share is
            // (300 - 200) / 2 = 50, which gives 130 and 170.
            const float share = (width - natural) / static_cast<float>(free);
            for (CColumn& column : columns)
                if (!column.fixed)
                    column.width += share;
        }
    }
    else
    {
        // Too wide: the free columns shrink toward their narrowest in
        // proportion to the room each can give.
        std::vector<CColumn> minimum;
        for (CDiv* row : rows)
        {
            // At zero width the content wraps as tightly as it can, which gives the narrowest
            // width of each free column.
            row->SetSize(Vector2<float>());
            static_cast<CDivTr*>(row)->MeasureCells(minimum);
        }
        const float least = sum(minimum);
        if (least < natural)
        {
            float slack = 0.0f;
            for (size_t i = 0; i < columns.size(); ++i)
                if (!columns[i].fixed && i < minimum.size())
                    slack += columns[i].width - minimum[i].width;
            // Guards the division. For example, columns of 300 and 100 with minimums of 100 and 50
            // have a slack of 250; a width of 325 leaves 175 above the least 150, so they become
            // 100 + 200 * 175 / 250 = 240 and 50 + 50 * 175 / 250 = 85, which add up to 325.
            if (slack > 0.0f)
                for (size_t i = 0; i < columns.size(); ++i)
                    if (!columns[i].fixed && i < minimum.size())
                        columns[i].width = minimum[i].width +
                                           (columns[i].width - minimum[i].width) * (width - least) / slack;
        }
    }

    float y = 0.0f, widest = 0.0f, height = 0.0f;
    for (CDiv* row : rows)
    {
        y += spacing.y;
        // x must be 0 here, because PlaceCells subtracts the row's position from the running x to
        // get its width.
        row->SetPosition(Vector2<float>(0.0f, y));
        static_cast<CDivTr*>(row)->PlaceCells(columns);
        const Vector2<float> size = row->GetResolvedSize();
        y += spacing.w + size.y;
        widest = std::max(widest, size.x);
        height += spacing.y + size.y + spacing.w;
    }
    // Spacing may be negative, so the sums can drop below zero and are clamped.
    m_size = Vector2<float>(std::max(widest, 0.0f), std::max(height, 0.0f));
    CDivLine* line = CDivLine::Place(current, this);
    // Only a time set on the table itself counts here, not one inherited through GetTransitionIn.
    if (IsSet(m_transitionInTime) && m_transitionIn)
    {
        // Fades in anew after each layout.
        StartTransitionTimed(false, 0.0f, 0.0f);
        StartTransition(true);
    }
    return line;
}

void CDivTable::SetPosition(const Vector2<float>& position)
{
    m_position = position;
    const Vector4<float> spacing = GetMargin();
    float y = position.y;
    for (CDiv* row : LeadingChildren(*this, "tr"))
    {
        // Steps down the rows with the same spacing as Place; if the two differ, the rows no
        // longer match the height measured there.
        y += spacing.y;
        row->SetPosition(Vector2<float>(position.x, y));
        y += spacing.w + row->GetResolvedSize().y;
    }
}

void CDivTable::Translate(const Vector2<float>& offset)
{
    m_position += offset;
    // The rows are not on an inner line, so the base class's version would leave them behind.
    // Unlike SetPosition, this moves all the children.
    for (const CRefPtr<CDiv>& child : m_children)
        child->Translate(offset);
}

void CDivTable::Draw()
{
    CDiv::Draw();
    for (const CRefPtr<CDiv>& child : m_children)
        if (child->IsVisible())
            child->Draw();
}

// -------------------------------------------------------------------- row

CDivTr::CDivTr() : CDiv("tr", true, false) {}

void CDivTr::MeasureCells(std::vector<CDivTable::CColumn>& columns)
{
    size_t i = 0;
    for (CDiv* element : CDivTable::LeadingChildren(*this, "td"))
    {
        CDivTd* cell = static_cast<CDivTd*>(element);
        const bool fixed = IsSet(cell->GetExplicitSize().x);
        if (!fixed)
            cell->SetSize(Vector2<float>(GetInnerWidth(), 0.0f));
        cell->SetPosition(Vector2<float>());
        if (!cell->PlaceCell())
            return;
        const float w = cell->GetResolvedSize().x;
        if (i < columns.size())
        {
            CDivTable::CColumn& column = columns[i];
            // A fixed cell overrules what earlier rows found, and a free one can only widen a
            // column that is still free: 60 free, then 40 fixed, then 90 free leaves the column at
            // 40.
            if (fixed)
            {
                column.width = w;
                column.fixed = true;
            }
            else if (!column.fixed && w > column.width)
            {
                column.width = w;
            }
        }
        else
        {
            columns.push_back({w, fixed});
        }
        ++i;
    }
}

void CDivTr::PlaceCells(const std::vector<CDivTable::CColumn>& columns)
{
    const Vector4<float> spacing = GetMargin();
    float x = 0.0f, tallest = 0.0f;
    const float y = spacing.y;
    const std::vector<CDiv*> cells = CDivTable::LeadingChildren(*this, "td");
    // A cell beyond the measured columns gets no width.
    auto widthOf = [&](size_t i) { return i < columns.size() ? columns[i].width : 0.0f; };
    for (size_t i = 0; i < cells.size(); ++i)
    {
        CDivTd* cell = static_cast<CDivTd*>(cells[i]);
        const float w = widthOf(i);
        x += spacing.x;
        // PlaceCell wraps the content at the inner width, so the column's width goes in first; the
        // height is then found from the content.
        cell->SetSize(Vector2<float>(w, 0.0f));
        cell->SetPosition(Vector2<float>(x, y));
        cell->PlaceCell();
        x += w + spacing.z;
        tallest = std::max(tallest, cell->GetResolvedSize().y);
    }
    // PlaceCell has replaced the sizes with those of the content, so a second loop restores the
    // column widths and gives each cell the row's height: cells of 20 and 35 both get 35.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->SetSize(Vector2<float>(widthOf(i), tallest));
    // Columns of 50 and 70 with 2 of spacing on either side come to 54 + 74 = 128.
    m_size = Vector2<float>(x - m_position.x, spacing.y + tallest + spacing.w);
}

void CDivTr::SetPosition(const Vector2<float>& position)
{
    m_position = position;
    const Vector4<float> spacing = GetMargin();
    const float y = position.y + spacing.y;
    float x = position.x;
    for (CDiv* child : CDivTable::LeadingChildren(*this, "td"))
    {
        x += spacing.x;
        child->SetPosition(Vector2<float>(x, y));
        // Relies on the width that PlaceCells stored, so a row has to be placed before it is
        // positioned.
        x += spacing.z + child->GetResolvedSize().x;
    }
}

void CDivTr::Translate(const Vector2<float>& offset)
{
    m_position += offset;
    for (const CRefPtr<CDiv>& child : m_children)
        child->Translate(offset);
}

void CDivTr::Draw()
{
    CDiv::Draw();
    for (const CRefPtr<CDiv>& child : m_children)
        if (child->IsVisible())
            child->Draw();
}

Vector4<float> CDivTr::GetMargin()
{
    return InheritedBox(*this, m_margin, &CDiv::GetMargin);
}

Vector4<float> CDivTr::GetPadding()
{
    return InheritedBox(*this, m_padding, &CDiv::GetPadding);
}

// ------------------------------------------------------------------- cell

CDivTd::CDivTd() : CDiv("td", true, false) {}

void CDivTd::LoadAttributes(CXmlNode* node)
{
    CDiv::LoadAttributes(node);
    if (!node)
        return;
    CNumberReader numbers(*node);
    // Read after the base class's attributes, so a bgcolor replaces a background colour that they
    // set.
    const std::string& colour = node->GetAttribute("bgcolor");
    if (!colour.empty())
        m_backgroundColour = ParseColour(numbers, colour, CNumberReader::Where(*node, "bgcolor"));
    // A cell spans at least its own column, and no more than a table lays.
    m_colspan = numbers.Int(*node, "colspan", 1, 1, kMaxColumns);
    CDivTable::ReadSpacing(node, m_margin, m_padding);
}

CDivLine* CDivTd::PlaceCell()
{
    m_innerLine = CDivLine::Create(nullptr, Vector2<float>(), GetInnerWidth());
    CRefPtr<CDivLine> current = m_innerLine;
    // A child that returns no line ends the run, and the children after it are not placed.
    for (const CRefPtr<CDiv>& child : m_children)
        if (current)
            current = child->Place(current.Get());
    if (!m_innerLine)
        return nullptr;
    m_size = CDivLine::GetExtent(m_innerLine.Get());
    const Vector4<float> padding = GetPadding();
    // Content of 50 by 20 with padding of 4 all round gives 58 by 28. On an axis with an explicit
    // size, GetResolvedSize goes on returning that size, without the padding added here.
    m_size = GetResolvedSize() + Vector2<float>(padding.x + padding.z, padding.y + padding.w);
    return m_innerLine.Get();
}

void CDivTd::SetPosition(const Vector2<float>& position)
{
    m_position = position;
    if (m_innerLine)
    {
        const Vector4<float> padding = GetPadding();
        // The content starts inside the left and top padding, not at the corner of the cell.
        CDivLine::Translate(m_innerLine.Get(), position + Vector2<float>(padding.x, padding.y));
    }
}

void CDivTd::Draw()
{
    // The background goes down first, so the content stays readable on it.
    const Vector4<float> colour = GetCellColour();
    // Zero alpha stands for no background, so nothing is drawn for it.
    if (colour.w != 0.0f)
    {
        const Vector2<float> size = GetResolvedSize();
        CGraphics::Get()->DrawRect(m_position, m_position + Vector2<float>(size.x + m_advanceAfter, size.y), colour);
    }
    CDiv::Draw();
}

Vector4<float> CDivTd::GetMargin()
{
    return InheritedBox(*this, m_margin, &CDiv::GetMargin);
}

Vector4<float> CDivTd::GetPadding()
{
    return InheritedBox(*this, m_padding, &CDiv::GetPadding);
}

Vector4<float> CDivTd::GetBackgroundColour()
{
    // Transparent even for a cell with a bgcolor; the colour that the cell paints comes from
    // GetCellColour instead.
    return Vector4<float>();
}

Vector4<float> CDivTd::GetCellColour()
{
    if (IsSet(m_backgroundColour))
        return m_backgroundColour;
    // A cell without a colour takes the row's answer, which may itself come from further up.
    CDiv* parent = GetParent();
    return parent ? parent->GetBackgroundColour() : Vector4<float>();
}
