// The move table: for every stance the frog can hold (kept at the board's
// corner) the stances each foot can reach by moving alone, and the rest shape
// of the whole rig in that stance. Read once from the binary "movemap.mvm"
// when it loads, otherwise from the "movemap" document.
//
// The ".mvm" file, little-endian, no padding:
//   u32 magic 0x21022009, u32 N (< 16384), u32 R (<= 255), then N entries of
//   u32 key stance; four times (u32 count, count x u32 stance); R x (f32 x, f32 y).
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Puzzle/Pose.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CSkeleton;

class CMoveMap : public CBase, public CSingleton<CMoveMap>
{
public:
    static constexpr uint32_t kMagic = 0x21022009u;
    static constexpr uint32_t kMaxEntries = 16384;  // N must stay below this
    static constexpr uint32_t kMaxRest = 255;

    struct Entry
    {
        std::vector<CPose> reach[CPose::kFeet];
        std::vector<Vector2<float>> rest;  // per joint, from the key's corner
    };
    using Table = std::map<CPose, Entry>;

    // Whether an enabled knob lies at a board cell; the puzzle answers it. An
    // empty test takes every cell for a knob.
    using KnobTest = std::function<bool(const Vector2<int>& cell)>;

    // Loads from the file system's data root.
    CMoveMap();

    static CMoveMap* GetInstance() { return Get(); }

    // Replaces the table with the binary file's, or when that does not load,
    // with the document's (read by name as every document is; a path works
    // too). With neither the table is empty and GetLoadError says why, source
    // by source ("movemap.mvm: bad header; movemap.xml: missing"). True when
    // a source loaded.
    bool Load(const std::string& binaryPath, const std::string& documentName);
    // Each source alone; on failure the table is left as it was and `reason`,
    // when given, says why in a few words.
    bool LoadBinary(const std::string& path, std::string* reason = nullptr);
    bool StreamXml(const std::string& documentName, std::string* reason = nullptr);

    // Empty after a successful Load; see there.
    const std::string& GetLoadError() const { return m_loadError; }

    // The binary form in memory. Every count is checked against the bytes
    // left before anything is made of it; a short, oversized or corrupt table
    // gives false and leaves `out` unspecified.
    static bool ParseBinary(const uint8_t* data, size_t size, Table& out);
    // The binary form of a table (the generator writes it; tests round-trip it).
    // Asserts that the table fits the format.
    static std::vector<uint8_t> EncodeBinary(const Table& table);
    // False when the document is missing or cut off.
    static bool ReadDocument(const std::string& documentName, Table& out, std::string* reason = nullptr);
    // The two forms written to a file at `path` (as given, not under the data
    // root), as the generator makes them; the readers above read back the
    // same table. False when the file cannot be written, or when the table
    // does not fit the form: for the document, a stance with a cell number
    // above 9 (its text would read back as another stance).
    static bool WriteDocument(const Table& table, const std::string& path);
    static bool WriteBinary(const Table& table, const std::string& path);

    const Table& GetTable() const { return m_table; }
    bool IsEmpty() const { return m_table.empty(); }
    // The entry of a stance, normalised first; null when it is no key.
    const Entry* Find(CPose pose) const;

    bool HasPose(CPose pose) const { return Find(pose) != nullptr; }
    // The cells `foot` may stand on next: its own cell first, then one per
    // stored move in table order (cells may lie off the board). An empty table
    // or a foot above 3 allows every cell of the board.
    void GetReachableCells(CPose pose, int foot, std::vector<Vector2<float>>& out) const;
    // True when the settled feet stand exactly on knobbed cells of a known
    // stance; the joints then take that stance's rest shape and are queued.
    bool ValidateStance(CSkeleton& skeleton, const KnobTest& hasKnob = KnobTest()) const;
    // The joints take the stance's rest shape (nothing for 0 or an unknown stance).
    void ApplyRest(CSkeleton& skeleton, CPose pose) const;
    // The joints take the rest shapes of the stances around the held foot,
    // weighted by how near the foot is to each.
    void BlendRest(CSkeleton& skeleton, CPose pose, int foot) const;

private:
    Table m_table;
    std::string m_loadError;
};
