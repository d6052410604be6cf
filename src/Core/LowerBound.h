// The lower end of a document number's range, which the number reader
// checks; see NumberReader.h.
#pragma once

// The lower end of a number's range. A plain number is an end the range
// holds (at least `value`); CNumberReader::Above makes one it does not, for
// a size, scale, interval or count that must be more than nothing: neither
// 0 nor -0 passes Above(0).
template <class T>
struct CLowerBound
{
    constexpr CLowerBound(T value) : value(value) {}
    // An end the range does not hold: a number must lie above it.
    static constexpr CLowerBound Above(T value)
    {
        CLowerBound bound(value);
        bound.open = true;
        return bound;
    }

    // Whether `number` lies at or above this end (above it when open).
    template <class U>
    bool Holds(U number) const
    {
        return open ? number > static_cast<U>(value) : number >= static_cast<U>(value);
    }

    T value;
    bool open = false;
};
