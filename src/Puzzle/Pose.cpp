// Stance packing, translation and text form; see Pose.h.
#include "Puzzle/Pose.h"

#include "Puzzle/Skeleton.h"

#include <cstdio>
#include <cstring>

namespace
{
// Stance arithmetic on one packed 32-bit word: the helpers below read and write nibbles, and the
// CPose methods combine them with shifts, masks and XOR. Translation works on unpacked signed
// coordinates and repacks them, because a nibble cannot hold a negative result. Text and skeleton
// conversions go through the same word, so a stance can pass between a document, the table and the
// live frog.
constexpr int kBoardMax = 7;

int CellX(uint32_t word, unsigned foot)
{
    return static_cast<int>((word >> (foot * 8)) & 0xFu);
}

int CellY(uint32_t word, unsigned foot)
{
    return static_cast<int>((word >> (foot * 8 + 4)) & 0xFu);
}

// A settled coordinate as the cell it rounds to. Values far off the board are
// clamped first so that the conversion is always defined.
int RoundCoordinate(float v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // -1000 before the integer conversion.
    if (!(v > -1000.0f))
        v = -1000.0f;
    if (v > 1000.0f)
        v = 1000.0f;
    // Truncation toward zero of the value plus a half: positions on the board
    // round to the nearest cell.
    return static_cast<int>(v + 0.5f);
}

// Keeps only four bits per axis, so -1 becomes 15 and 16 becomes 0; callers that care must check
// the range first.
uint32_t PackCell(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xFu) | ((static_cast<uint32_t>(y) & 0xFu) << 4);
}
} // namespace

Vector2<int> CPose::GetCell(unsigned foot) const
{
    if (foot >= kFeet)
        return Vector2<int>::Max;
    return Vector2<int>(CellX(m_value, foot), CellY(m_value, foot));
}

void CPose::SetCell(unsigned foot, const Vector2<int>& cell)
{
    if (foot >= kFeet)
        return;
    const unsigned shift = foot * 8;
    // The foot's old byte is cleared before the new one is ORed in; otherwise bits of both cells
    // would mix.
    m_value = (m_value & ~(0xFFu << shift)) | (PackCell(cell.x, cell.y) << shift);
}

bool CPose::AllDistinct() const
{
    for (unsigned i = 0; i < kFeet; ++i)
        for (unsigned j = i + 1; j < kFeet; ++j)
            if (((m_value >> (i * 8)) & 0xFFu) == ((m_value >> (j * 8)) & 0xFFu))
                return false;
    return true;
}

// The shift is read off foot k and applied to all four feet. With foot k at (1,0) in `c` and (4,2)
// in `t` the shift is (3,2), so a foot at (5,1) would land on x = 8 and the result is 0.
CPose CPose::MoveCell(CPose c, CPose t, unsigned k)
{
    if (k >= kFeet)
        return CPose();
    const int dx = CellX(t.m_value, k) - CellX(c.m_value, k);
    const int dy = CellY(t.m_value, k) - CellY(c.m_value, k);
    uint32_t result = 0;
    for (unsigned i = 0; i < kFeet; ++i)
    {
        const int x = CellX(c.m_value, i) + dx;
        const int y = CellY(c.m_value, i) + dy;
        if (x < 0 || x > kBoardMax || y < 0 || y > kBoardMax)
            return CPose();
        result |= PackCell(x, y) << (i * 8);
    }
    return CPose(result);
}

Vector2<int> CPose::Normalise()
{
    int minX = kBoardMax;
    int minY = kBoardMax;
    for (unsigned i = 0; i < kFeet; ++i)
    {
        if (CellX(m_value, i) < minX)
            minX = CellX(m_value, i);
        if (CellY(m_value, i) < minY)
            minY = CellY(m_value, i);
    }
    // Built aside because the loop still reads the old cells from m_value. Feet at x 3, 4, 3, 5
    // become 0, 1, 0, 2, and 3 is returned as the corner's x.
    uint32_t result = 0;
    for (unsigned i = 0; i < kFeet; ++i)
        result |= PackCell(CellX(m_value, i) - minX, CellY(m_value, i) - minY) << (i * 8);
    m_value = result;
    return Vector2<int>(minX, minY);
}

int CPose::CountEqualCells(CPose a, CPose b)
{
    int count = 0;
    for (unsigned i = 0; i < kFeet; ++i)
        if (((a.m_value ^ b.m_value) >> (i * 8) & 0xFFu) == 0)
            ++count;
    return count;
}

// Equal cells cancel to a zero byte in the XOR, so each nonzero byte is a foot that moved.
int CPose::MovedCell(CPose a, CPose b)
{
    const uint32_t diff = a.m_value ^ b.m_value;
    int moved = -1;
    for (unsigned i = 0; i < kFeet; ++i)
    {
        if (((diff >> (i * 8)) & 0xFFu) == 0)
            continue;
        if (moved >= 0)
            return -1;
        moved = static_cast<int>(i);
    }
    return moved;
}

CPose CPose::Parse(const char* text)
{
    CPose pose;
    ParseInto(pose, text);
    return pose;
}

void CPose::ParseInto(CPose& pose, const char* text)
{
    if (!text || std::strlen(text) != 8)
        return;
    // Only the digits 0-7 name a cell: anything else would land off the board.
    for (unsigned j = 0; j < 8; ++j)
        if (text[j] < '0' || text[j] > '7')
            return;
    uint32_t value = 0;
    for (unsigned j = 0; j < 8; ++j)
    {
        const uint32_t digit = static_cast<uint32_t>(text[j] - '0');
        // Characters run from the highest byte down, y before x: "12345670" becomes 0x12345670,
        // with foot 3 at (2,1) and foot 0 at (0,7).
        const unsigned byte = 3 - j / 2;
        value |= digit << (byte * 8 + ((j % 2 == 0) ? 4 : 0));
    }
    pose.m_value = value;
}

std::string CPose::Format() const
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", m_value);
    return text;
}

void CPose::ToSkeleton(CSkeleton& skeleton) const
{
    for (unsigned i = 0; i < skeleton.GetFootCount() && i < kFeet; ++i)
    {
        CJoint* joint = skeleton.GetJoint(static_cast<int>(i));
        if (!joint)
            break;
        const Vector2<float> at(static_cast<float>(CellX(m_value, i)), static_cast<float>(CellY(m_value, i)));
        joint->position = at;
        joint->settled = at;
    }
}

// Reads the settled position, not the current one. Feet the skeleton lacks stay at cell (0,0).
CPose CPose::FromSkeleton(const CSkeleton& skeleton)
{
    CPose pose;
    for (unsigned i = 0; i < skeleton.GetFootCount() && i < kFeet; ++i)
    {
        const CJoint* joint = skeleton.GetJointConst(static_cast<int>(i));
        if (!joint)
            break;
        // Positions off the board keep only the low four bits of their cell.
        pose.SetCell(i, Vector2<int>(RoundCoordinate(joint->settled.x), RoundCoordinate(joint->settled.y)));
    }
    return pose;
}
