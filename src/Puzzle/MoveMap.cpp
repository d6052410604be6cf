// Loading the move table and answering reach and rest-shape queries; see
// MoveMap.h.
#include "Puzzle/MoveMap.h"

#include "Core/FileStream.h"
#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Core/XmlReader.h"
#include "Puzzle/Skeleton.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

REGISTER_SINGLETON(CMoveMap, "global", 50)

namespace
{
// Three 32-bit words: the magic, the number of entries and the number of rest offsets that every
// entry carries.
constexpr size_t kHeaderBytes = 12;

// Bounded little-endian reading over a block of bytes.
class CByteReader
{
public:
    // Borrows the block, which must outlive the reader.
    CByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Cannot wrap below zero, because m_at only moves on after ReadU32 has found four bytes left.
    size_t Left() const { return m_size - m_at; }

    // A failed read changes neither the output nor the place in the block.
    bool ReadU32(uint32_t& out)
    {
        if (Left() < 4)
            return false;
        const uint8_t* p = m_data + m_at;
        // Built by shifts, so neither the host's byte order nor the alignment of the data matters:
        // bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
        out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
              static_cast<uint32_t>(p[3]) << 24;
        m_at += 4;
        return true;
    }

    bool ReadF32(float& out)
    {
        uint32_t bits = 0;
        if (!ReadU32(bits))
            return false;
        // Copies the bit pattern, so infinities and NaN come through as they are and the caller
        // has to test for them.
        std::memcpy(&out, &bits, sizeof(out));
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The counterpart of ReadU32, lowest byte first: 513 is written as 1, 2, 0, 0.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    PutU32(out, bits);
}

// floor(v + 0.5) as an int, for values already known to be of board size.
int RoundToCell(float v)
{
    // The floor matters below zero: -0.7 gives floor(-0.2) = -1, where a plain cast would give 0
    // and pull the value onto the board.
    return static_cast<int>(std::floor(v + 0.5f));
}

// A float coordinate made integer by adding 0.5 and truncating; values far off
// the board are clamped so that the conversion stays defined.
int TruncateHalf(float v)
{
    // Written as a negation so that NaN, which fails every comparison, is caught here too and
    // becomes -1000.
    if (!(v > -1000.0f))
        v = -1000.0f;
    if (v > 1000.0f)
        v = 1000.0f;
    return static_cast<int>(v + 0.5f);
}
// How lines name the document: its file name, with ".xml" when it has no
// extension of its own.
std::string DocumentFile(const std::string& documentName)
{
    const std::string file = CFileSystem::FileName(documentName);
    return file.find('.') == std::string::npos ? file + ".xml" : file;
}

// A rest shape offset further than this from the stance's corner is no part
// of a frog on the board.
constexpr float kRestLimit = 100.0f;

// The shortest text that reads back as the same float.
std::string Number(float value)
{
    char buffer[64];
    // Writes no terminating zero, hence the length taken from result.ptr. It also ignores the
    // locale, so a decimal comma can never split a number in the comma-separated lists.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

// The result of Load is not looked at here. When both forms fail, the table is empty and
// m_loadError holds the reasons.
CMoveMap::CMoveMap()
{
    const std::string& root = CFileSystem::Get()->GetDataRoot();
    Load(root + "/movemap.mvm", "movemap");
}

// Tries the binary form first and the document only when that fails. Both loaders fill a table of
// their own and swap it in on success, so m_table never holds half of a file.
bool CMoveMap::Load(const std::string& binaryPath, const std::string& documentName)
{
    std::string binaryReason;
    std::string documentReason;
    const std::string binary = CFileSystem::FileName(binaryPath);
    const std::string document = DocumentFile(documentName);
    if (LoadBinary(binaryPath, &binaryReason))
    {
        m_loadError.clear();
        return true;
    }
    if (StreamXml(documentName, &documentReason))
    {
        // The game goes on with the slower form; the broken file is named.
        m_loadError.clear();
        Warning(binary + ": " + binaryReason + "; the move table is read from " + document);
        return true;
    }
    // Drops what an earlier Load may have left, so that a failed load never goes on with an old
    // table.
    m_table.clear();
    m_loadError = binary + ": " + binaryReason + "; " + document + ": " + documentReason;
    return false;
}

bool CMoveMap::LoadBinary(const std::string& path, std::string* reason)
{
    std::string why;
    // The checks sit in a lambda so that each can set its reason and leave at once, with the
    // stream destroyed on every way out, while the reason is handed over in one place below.
    const bool loaded = [&] {
        CFileStream file;
        if (!file.Open(path, CFileStream::kOpenRead))
        {
            why = "missing";
            return false;
        }
        file.Seek(0, CStream::kSeekEnd);
        const int32_t size = file.Tell();
        file.Seek(0, CStream::kSeekStart);
        if (file.Failed() || size < 0)
        {
            why = "cannot be read";
            return false;
        }
        if (size < static_cast<int32_t>(kHeaderBytes))
        {
            why = size == 0 ? "empty" : "cut off";
            return false;
        }

        // Check the header, and that the file is long enough for the entries
        // it announces, before taking memory for the rest of it.
        uint8_t header[kHeaderBytes];
        if (file.Read(header, kHeaderBytes) != kHeaderBytes || file.Failed())
        {
            why = "cannot be read";
            return false;
        }
        // The three reads need no test: the block is exactly the twelve bytes they take.
        CByteReader reader(header, kHeaderBytes);
        uint32_t magic = 0, count = 0, restCount = 0;
        reader.ReadU32(magic);
        reader.ReadU32(count);
        reader.ReadU32(restCount);
        if (magic != kMagic || count >= kMaxEntries || restCount > kMaxRest)
        {
            why = "bad header";
            return false;
        }
        // Key, one list length per foot and two floats per rest offset. With four feet and 10 rest
        // offsets that is 4 + 16 + 80 = 100 bytes, so a file of 1012 bytes can hold at most 10
        // entries.
        const size_t smallestEntry = 4 + 4 * CPose::kFeet + 8 * static_cast<size_t>(restCount);
        // Divides instead of multiplying by count, so a huge count cannot overflow its way past
        // the test.
        if ((static_cast<size_t>(size) - kHeaderBytes) / smallestEntry < count)
        {
            why = "cut off";
            return false;
        }

        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        // The stream already stands behind the header, so the header is copied in and only the
        // body is read. ParseBinary then gets the whole file image.
        std::memcpy(bytes.data(), header, kHeaderBytes);
        const size_t body = bytes.size() - kHeaderBytes;
        if (file.Read(bytes.data() + kHeaderBytes, body) != body || file.Failed())
        {
            why = "cannot be read";
            return false;
        }
        file.Close();

        // Parsed into a local table, because a parse that fails halfway leaves its first entries
        // behind. They are thrown away here and m_table stays as it was.
        Table table;
        if (!ParseBinary(bytes.data(), bytes.size(), table))
        {
            why = "cut off or corrupt";
            return false;
        }
        m_table.swap(table);
        return true;
    }();
    if (!loaded && reason)
        *reason = why;
    return loaded;
}

// Checks everything again from the bytes alone, so it does not depend on the tests in LoadBinary.
// On false, `out` may hold the entries read so far and must be discarded. Bytes after the last
// entry are ignored.
bool CMoveMap::ParseBinary(const uint8_t* data, size_t size, Table& out)
{
    out.clear();
    CByteReader reader(data, size);
    uint32_t magic = 0;
    uint32_t count = 0;
    uint32_t restCount = 0;
    if (!reader.ReadU32(magic) || !reader.ReadU32(count) || !reader.ReadU32(restCount))
        return false;
    if (magic != kMagic || count >= kMaxEntries || restCount > kMaxRest)
        return false;
    // Every entry takes at least its key, four counts and its rest shape.
    const size_t smallestEntry = 4 + 4 * CPose::kFeet + 8 * static_cast<size_t>(restCount);
    // Bounds the loop by what the block can hold. A count of 0 passes and gives an empty table.
    if (reader.Left() / smallestEntry < count)
        return false;

    for (uint32_t e = 0; e < count; ++e)
    {
        uint32_t key = 0;
        if (!reader.ReadU32(key))
            return false;
        // Lookups search by the normalised stance, so the file has to store its keys in that form.
        // A repeated key reuses its entry: a later list that is not empty replaces the earlier
        // one, and so does the later rest shape.
        Entry& entry = out[CPose(key)];
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            uint32_t n = 0;
            if (!reader.ReadU32(n))
                return false;
            if (n == 0)
                continue;  // an empty list leaves what an earlier entry of this key gave
            // Tested before the resize, so that a corrupt length cannot ask for a huge amount of
            // memory. It also means that the reads in the loop below cannot run out of bytes.
            if (reader.Left() / 4 < n)
                return false;
            std::vector<CPose>& list = entry.reach[foot];
            list.resize(n);
            for (uint32_t i = 0; i < n; ++i)
            {
                uint32_t word = 0;
                reader.ReadU32(word);
                list[i] = CPose(word);
            }
        }
        // The smallest-entry test above left the reach lists out, so they may have used up the
        // bytes this rest shape needs.
        if (reader.Left() / 8 < restCount)
            return false;
        entry.rest.resize(restCount);
        for (Vector2<float>& offset : entry.rest)
        {
            reader.ReadF32(offset.x);
            reader.ReadF32(offset.y);
            // A rest shape that is not a number would spread through the rig.
            if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
                return false;
        }
    }
    return true;
}

// Writes exactly the layout ParseBinary reads, so a change to one has to be made in the other.
std::vector<uint8_t> CMoveMap::EncodeBinary(const Table& table)
{
    assert(table.size() < kMaxEntries);
    // The header has a single rest count for the whole table, taken from the first entry. Every
    // other entry must have as many offsets, or a reader would lose its place at the first one
    // that differs.
    const size_t restCount = table.empty() ? 0 : table.begin()->second.rest.size();
    assert(restCount <= kMaxRest);
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU32(out, static_cast<uint32_t>(table.size()));
    PutU32(out, static_cast<uint32_t>(restCount));
    for (const auto& [key, entry] : table)
    {
        assert(entry.rest.size() == restCount);
        PutU32(out, key.Value());
        for (const std::vector<CPose>& list : entry.reach)
        {
            // An empty list is still written as a length of 0, because the reader expects one
            // length for each foot.
            PutU32(out, static_cast<uint32_t>(list.size()));
            for (CPose pose : list)
                PutU32(out, pose.Value());
        }
        for (const Vector2<float>& offset : entry.rest)
        {
            PutF32(out, offset.x);
            PutF32(out, offset.y);
        }
    }
    return out;
}

bool CMoveMap::StreamXml(const std::string& documentName, std::string* reason)
{
    Table table;
    if (!ReadDocument(documentName, table, reason))
        return false;
    m_table.swap(table);
    return true;
}

bool CMoveMap::ReadDocument(const std::string& documentName, Table& out, std::string* reason)
{
    out.clear();
    CXmlReader reader(documentName);
    // Kept, not said: a document that gives no table stops the game with its
    // own line, and one that does says its first bad number once.
    CNumberReader numbers(DocumentFile(documentName), CNumberReader::Mode::Keep);
    // Clears the output as well, so a failed read never hands back part of a table. The reason may
    // be null.
    const auto fail = [&](const std::string& why) {
        out.clear();
        if (reason)
            *reason = why;
        return false;
    };
    // A complete document ends the walk on the root's closing tag; one cut
    // off (or no markup at all) runs into the end of the file instead, and a
    // partial table is no table.
    if (!reader.FindChild("reach"))
        return fail(reader.AtEnd() ? reader.Problem() : "holds no stances");
    do
    {
        // An entry from no stance is left out: merged under the empty stance
        // it would mix with every other such entry.
        const CPose key = CPose::Parse(reader.GetAttribute("from"));
        // In a do-while loop this jumps to the condition, so the reader still moves on to the next
        // "reach".
        if (key.IsNone())
            continue;
        // A stance named by several elements gets one entry, and their reach lists are joined.
        Entry& entry = out[key];
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            const std::string& list = reader.GetAttribute("foot" + std::to_string(foot));
            if (list.empty())
                continue;
            for (unsigned i = 0;; ++i)
            {
                const char* field = StringGetField(list, i);
                if (!field)
                    break;
                // An empty field, as in "a,,b", is skipped, while a null one above marks the end
                // of the list.
                if (!*field)
                    continue;
                const CPose pose = CPose::Parse(field);
                if (!pose.IsNone())
                    entry.reach[foot].push_back(pose);
            }
        }
        const std::string& rest = reader.GetAttribute("rest");
        if (!rest.empty())
        {
            static const std::string kRest = "<reach> \"rest\"";
            // Even fields are x and odd ones y. An x without its y ends the list and is dropped:
            // "1,2,3" gives only (1, 2).
            for (unsigned i = 0;; i += 2)
            {
                // Each field is taken before the next: they share one buffer.
                const char* fx = StringGetField(rest, i);
                if (!fx)
                    break;
                const std::string xs = fx;
                const char* fy = StringGetField(rest, i + 1);
                if (!fy)
                    break;
                const float x = numbers.Float(xs, kRest, 0.0f, -kRestLimit, kRestLimit);
                const float y = numbers.Float(fy, kRest, 0.0f, -kRestLimit, kRestLimit);
                entry.rest.push_back(Vector2<float>(x, y));
            }
        }
    } while (reader.FindTag("reach"));
    if (reader.AtEnd())
        return fail(reader.Problem());
    // Reached when there were "reach" elements but none of them named a usable stance.
    if (out.empty())
        return fail("holds no stances");
    if (numbers.Failed())
        Warning(numbers.Fault());
    return true;
}

// The table is keyed by normalised stances, so one entry serves a stance wherever it stands on the
// board. The pointer is good only until the next load replaces the table; null means that the
// stance is unknown.
const CMoveMap::Entry* CMoveMap::Find(CPose pose) const
{
    const auto it = m_table.find(pose.Normalised());
    return it == m_table.end() ? nullptr : &it->second;
}

void CMoveMap::GetReachableCells(CPose pose, int foot, std::vector<Vector2<float>>& out) const
{
    out.clear();
    // Without a table, or for a foot outside 0 to 3, nothing can be ruled out, so all 64 cells are
    // offered, row by row.
    if (m_table.empty() || foot < 0 || foot > 3)
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out.push_back(Vector2<float>(static_cast<float>(x), static_cast<float>(y)));
        return;
    }
    const unsigned moving = static_cast<unsigned>(foot);
    const Vector2<int> own = pose.GetCell(moving);
    // The foot's present cell comes first and is given even for an unknown stance, so the foot can
    // always go back to where it was.
    out.push_back(Vector2<float>(static_cast<float>(own.x), static_cast<float>(own.y)));

    const Entry* entry = Find(pose);
    if (!entry)
        return;

    // Centre the stance so that stored stances have room on either side.
    int minX = 7, minY = 7, maxX = 0, maxY = 0;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
    {
        const Vector2<int> c = pose.GetCell(i);
        minX = c.x < minX ? c.x : minX;
        minY = c.y < minY ? c.y : minY;
        maxX = c.x > maxX ? c.x : maxX;
        maxY = c.y > maxY ? c.y : maxY;
    }
    // The offset that brings the middle of the stance to the middle of the board. Feet in columns
    // 0 to 2 give (0 + 2 - 7) / 2 = -2 with the division cut towards zero, and subtracting it puts
    // them in columns 2 to 4.
    const int cx = (minX + maxX - 7) / 2;
    const int cy = (minY + maxY - 7) / 2;
    CPose centred;
    for (unsigned i = 0; i < CPose::kFeet; ++i)
        centred.SetCell(i, pose.GetCell(i) - Vector2<int>(cx, cy));

    // The foot the stored stance is lined up by. It must not be the moving one, whose cell is what
    // is being asked for.
    const unsigned anchor = moving == 0 ? 1 : 0;
    for (CPose stored : entry->reach[moving])
    {
        const CPose laid = CPose::MoveCell(stored, centred, anchor);
        if (laid.IsNone())
            continue;
        const Vector2<int> cell = laid.GetCell(moving);
        // Adds the centring offset back: with cx = -2, centred column 5 is column 3 on the board.
        // The cell is not tested against 0 to 7 here.
        out.push_back(Vector2<float>(static_cast<float>(cx + cell.x), static_cast<float>(cy + cell.y)));
    }
}

// Nothing in the skeleton changes until every test has passed, so a refused stance leaves it as it
// was. The feet are taken to be the first joints, in foot order.
bool CMoveMap::ValidateStance(CSkeleton& skeleton, const KnobTest& hasKnob) const
{
    for (unsigned i = 0; i < skeleton.GetFootCount(); ++i)
    {
        const CJoint* joint = skeleton.GetJointConst(static_cast<int>(i));
        if (!joint)
            return false;
        // Judges the place where the foot belongs, not where it has been pushed or dragged to at
        // the moment.
        const Vector2<float> s = joint->settled;
        // Range first, so that the conversion below is always defined.
        if (!(s.x > -0.5f && s.x < 7.5f && s.y > -0.5f && s.y < 7.5f))
            return false;
        const Vector2<int> r(RoundToCell(s.x), RoundToCell(s.y));
        if (r.x < 0 || r.x > 7 || r.y < 0 || r.y > 7)
            return false;
        const float ex = s.x - static_cast<float>(r.x);
        const float ey = s.y - static_cast<float>(r.y);
        // The limit is a squared distance, about 0.03 of a cell: 3.02 on a whole row passes with
        // 0.0004, 3.05 fails with 0.0025.
        if (ex * ex + ey * ey > 0.001f)
            return false;
        // An empty test function accepts every cell on the board.
        if (hasKnob && !hasKnob(r))
            return false;
    }
    CPose pose = CPose::FromSkeleton(skeleton);
    // Normalises the stance in place and returns the corner it was moved from. The lookup needs
    // the first, and putting the rest shape back on the board needs the second.
    const Vector2<int> corner = pose.Normalise();
    const auto it = m_table.find(pose);
    if (it == m_table.end())
        return false;
    const Vector2<float> c(static_cast<float>(corner.x), static_cast<float>(corner.y));
    const std::vector<Vector2<float>>& rest = it->second.rest;
    // Rest offsets count from the stance's corner: offset (0.5, 1) with corner (2, 3) puts the
    // joint at (2.5, 4). Joints beyond the end of the rest shape keep their position.
    for (size_t i = 0; i < rest.size(); ++i)
        if (CJoint* joint = skeleton.GetJoint(static_cast<int>(i)))
            joint->position = rest[i] + c;
    // The positions were written directly, which queues nothing by itself.
    skeleton.QueueAllJoints();
    return true;
}

// Lays the rest shape as ValidateStance does, but tests no feet and queues no joints; a caller
// that needs them queued has to do it. An unknown stance changes nothing. The pose is a copy, so
// normalising it does not reach the caller.
void CMoveMap::ApplyRest(CSkeleton& skeleton, CPose pose) const
{
    if (pose.IsNone())
        return;
    const Vector2<int> corner = pose.Normalise();
    const auto it = m_table.find(pose);
    if (it == m_table.end())
        return;
    const Vector2<float> c(static_cast<float>(corner.x), static_cast<float>(corner.y));
    const std::vector<Vector2<float>>& rest = it->second.rest;
    for (size_t i = 0; i < rest.size(); ++i)
        if (CJoint* joint = skeleton.GetJoint(static_cast<int>(i)))
            joint->position = rest[i] + c;
}

// While a foot is between cells, mixes the rest shapes of the stances it could take on the up to
// four cells around it, weighted by nearness, so that the body follows the foot smoothly. Like
// ApplyRest it queues no joints.
void CMoveMap::BlendRest(CSkeleton& skeleton, CPose pose, int foot) const
{
    if (m_table.empty() || foot < 0 || foot > 3)
        return;
    const CJoint* held = skeleton.GetJointConst(foot);
    if (!held)
        return;
    const Entry* entry = Find(pose);
    if (!entry)
        return;

    // A copy, because the held joint's own position is set to zero with the others before the
    // mixing starts.
    const Vector2<float> p = held->position;
    // The fractions set the weights. At (2.25, 3.5) they are 0.25 and 0.5, so cell (2, 3) gets
    // 0.75 * 0.5 = 0.375, (3, 3) gets 0.125, (2, 4) gets 0.375 and (3, 4) gets 0.125, which add up
    // to 1.
    const float fx = std::fmod(p.x, 1.0f);
    const float fy = std::fmod(p.y, 1.0f);
    const int x0 = TruncateHalf(std::floor(p.x));
    const int y0 = TruncateHalf(std::floor(p.y));
    const int x1 = TruncateHalf(std::ceil(p.x));
    const int y1 = TruncateHalf(std::ceil(p.y));

    const unsigned moving = static_cast<unsigned>(foot);
    const unsigned anchor = moving == 0 ? 1 : 0;
    const std::vector<CPose>& reach = entry->reach[moving];
    float total = 0.0f;
    // One turn more than the list is long: the last one takes the present stance itself, for the
    // cell the foot comes from. The loop ends early once the weights found make up a whole.
    for (size_t i = 0; i <= reach.size() && total < 1.0f; ++i)
    {
        const CPose candidate = i < reach.size() ? reach[i] : pose;
        const CPose laid = CPose::MoveCell(candidate, pose, anchor);
        if (laid.IsNone())
            continue;
        const Vector2<int> q = laid.GetCell(moving);
        float w;
        // On a whole coordinate both cells of that axis are the same and its fraction is 0, so
        // this order of tests matters: the lower cell matches first and takes the full weight,
        // where a later test would give it 0.
        if (q == Vector2<int>(x0, y0))
            w = (1.0f - fx) * (1.0f - fy);
        else if (q == Vector2<int>(x1, y0))
            w = fx * (1.0f - fy);
        else if (q == Vector2<int>(x0, y1))
            w = (1.0f - fx) * fy;
        else if (q == Vector2<int>(x1, y1))
            w = fx * fy;
        else
            continue;
        // Off the board the fractions can give weights of no use; one of 0
        // would only wipe the joints below.
        if (!(w > 0.0f))
            continue;

        // Clears the joints only when the first usable stance turns up. If none does, the rig
        // keeps its shape.
        if (total == 0.0f)
            for (int j = 0; j < skeleton.GetJointCount(); ++j)
                skeleton.GetJoint(j)->position = Vector2<float>();
        CPose key = laid;
        const Vector2<int> corner = key.Normalise();
        const auto it = m_table.find(key);
        if (it != m_table.end())
        {
            const Vector2<float> c(static_cast<float>(corner.x), static_cast<float>(corner.y));
            const std::vector<Vector2<float>>& rest = it->second.rest;
            for (size_t j = 0; j < rest.size(); ++j)
                if (CJoint* joint = skeleton.GetJoint(static_cast<int>(j)))
                    joint->position += (rest[j] + c) * w;
        }
        total += w;
    }
    // Cells the foot cannot reach leave the sum short, so the positions are scaled up to a true
    // average: with only 0.375 and 0.125 found the sum is 0.5 and everything is doubled. With a
    // sum of 0 no joint was touched.
    if (total != 0.0f && total != 1.0f)
        for (int j = 0; j < skeleton.GetJointCount(); ++j)
            skeleton.GetJoint(j)->position *= 1.0f / total;
}

bool CMoveMap::WriteDocument(const Table& table, const std::string& path)
{
    // The text form reads decimal digits only: a stance with a cell number
    // above 9 (far off the board) would read back as another stance.
    const auto readsBack = [](CPose pose) { return CPose::Parse(pose.Format()) == pose; };
    // The whole table is tested before anything is built, so a refused one leaves no file behind.
    for (const auto& [key, entry] : table)
    {
        if (!readsBack(key))
            return false;
        for (const std::vector<CPose>& reach : entry.reach)
            for (CPose pose : reach)
                if (!readsBack(pose))
                    return false;
    }

    CXmlHandle handle;
    handle.Reset(new CXmlNode("movemap"), "movemap");
    CXmlNode* root = handle.Root();
    for (const auto& [key, entry] : table)
    {
        CXmlNode* node = root->AddChild("reach");
        node->SetAttribute("from", key.Format());
        for (unsigned foot = 0; foot < CPose::kFeet; ++foot)
        {
            std::string list;
            for (CPose pose : entry.reach[foot])
            {
                if (!list.empty())
                    list += ',';
                list += pose.Format();
            }
            // An empty list gets no attribute, as ReadDocument passes over an empty one.
            if (!list.empty())
                node->SetAttribute("foot" + std::to_string(foot), list);
        }
        std::string rest;
        for (const Vector2<float>& offset : entry.rest)
        {
            if (!rest.empty())
                rest += ',';
            // x and y go into one flat list, in the order in which ReadDocument pairs them up
            // again.
            rest += Number(offset.x) + "," + Number(offset.y);
        }
        node->SetAttribute("rest", rest);
    }
    return CXmlNode::Save(handle, path, CFileSystem::kLocAsIs);
}

bool CMoveMap::WriteBinary(const Table& table, const std::string& path)
{
    // EncodeBinary only asserts this limit, which a build without assertions does not check, and
    // the readers refuse a table of that size. Tested before the file is opened, so nothing is
    // overwritten.
    if (table.size() >= kMaxEntries)
        return false;
    const std::vector<uint8_t> bytes = EncodeBinary(table);
    CFileStream file;
    if (!file.Open(path, CFileStream::kOpenWrite))
        return false;
    const bool written = file.Write(bytes.data(), bytes.size());
    // Close comes first in the expression, so that the file is closed even after a failed write.
    // Both have to succeed.
    return file.Close() && written;
}
