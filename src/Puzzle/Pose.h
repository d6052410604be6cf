// A stance: the board cells of the frog's four feet, one byte per foot (x in
// the low nibble, y in the high one), foot 0 in the lowest byte. Stances are
// plain values: the history, the move table's keys and a saved game are all
// made of them, and 0 stands for "no stance" (real feet never share a cell).
#pragma once

#include "Core/Vector.h"

#include <cstdint>
#include <string>

class CSkeleton;

class CPose
{
public:
    static constexpr unsigned kFeet = 4;

    constexpr CPose() = default;
    constexpr explicit CPose(uint32_t value) : m_value(value) {}

    constexpr uint32_t Value() const { return m_value; }
    constexpr bool IsNone() const { return m_value == 0; }

    // The cell of a foot; a foot above 3 gives Vector2<int>::Max (no cell).
    Vector2<int> GetCell(unsigned foot) const;
    // Stores the low four bits of x and y; a foot above 3 changes nothing.
    void SetCell(unsigned foot, const Vector2<int>& cell);

    // True when the four cells are pairwise different.
    bool AllDistinct() const;

    // `c` translated so that its foot k lands on `t`'s foot k; 0 when a
    // translated cell would leave the 8 by 8 board. This lays a stored stance
    // back onto a live one by a foot that stays put.
    static CPose MoveCell(CPose c, CPose t, unsigned k);

    // Translates the stance so that its smallest x and y are 0 and returns the
    // corner that was taken off.
    Vector2<int> Normalise();
    // A normalised copy (the move table's key form).
    CPose Normalised() const
    {
        CPose copy = *this;
        copy.Normalise();
        return copy;
    }

    // How many feet stand on the same cell in both stances (0..4).
    static int CountEqualCells(CPose a, CPose b);
    // The one foot whose cell differs, or -1 when none or several differ.
    static int MovedCell(CPose a, CPose b);

    // Reads the 8-character text form; a null text, one of another length or
    // one with any character but the digits 0..7 gives 0.
    static CPose Parse(const char* text);
    static CPose Parse(const std::string& text) { return Parse(text.c_str()); }
    // As Parse, but leaves `pose` alone when the text cannot be read.
    static void ParseInto(CPose& pose, const char* text);
    // "%08X" of the word: y and x of foot 3 first, foot 0 last.
    std::string Format() const;

    // Puts the skeleton's feet (position and settled position) on the cells.
    void ToSkeleton(CSkeleton& skeleton) const;
    // The cells nearest to the skeleton's settled feet.
    static CPose FromSkeleton(const CSkeleton& skeleton);

    constexpr bool operator==(CPose o) const { return m_value == o.m_value; }
    constexpr bool operator!=(CPose o) const { return m_value != o.m_value; }
    constexpr bool operator<(CPose o) const { return m_value < o.m_value; }

private:
    uint32_t m_value = 0;
};
