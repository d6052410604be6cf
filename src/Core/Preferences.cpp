// The preferences store and its typed objects; see Preferences.h and
// Preference.h.
#include "Core/Preferences.h"

#include "Core/FileSystem.h"
#include "Core/FrameClock.h"
#include "Core/InstallDir.h"
#include "Core/MemoryStream.h"
#include "Core/NumberReader.h"
#include "Core/Preference.h"
#include "Core/PreferencesWriter.h"
#include "Core/PreferencesSalvage.h"
#include "Core/Rule.h"
#include "Core/Warning.h"
#include "Core/XmlNode.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

REGISTER_SINGLETON(CPreferences, "global", 50)

namespace
{
const char* const kDocument = "preferences";

// The writer escapes nothing, so a key must be a plain attribute name and a
// value must not end its quotes or the tag; anything else would make the
// saved file unreadable, and an unreadable file costs the player everything.
bool IsStorableKey(const std::string& key)
{
    if (key.empty())
        return false;
    for (const char c : key)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '<' || c == '>' || c == '=' ||
            c == '/')
            return false;
    return true;
}

bool IsStorableText(const std::string& text)
{
    return text.find_first_of("\"<>") == std::string::npos;
}

const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

// The writer escapes nothing: a value holding a double quote or ">" (text
// from a hand-edited file, a CDATA section) would end its quotes or its tag
// early and the saved file would not read back. Such values are dropped from
// the document, each said once as it goes; a text node goes whole.
bool IsWritableValue(const std::string& value)
{
    return value.find_first_of("\">") == std::string::npos;
}

constexpr size_t kMaxValueLength = CPreferences::kMaxTextLength;
static_assert(kMaxValueLength * 3 < CStream::kMaxToken, "the root tag holds every value");

// A file whose one failing is an over-long value (a token the reader refuses)
// would otherwise be set aside whole, results and all: each such value is cut
// out of the text, with a line, and the rest read. False when nothing was cut
// or the rest does not read either.
bool ReadWithoutOverlongValues(const std::string& path, CXmlHandle& out)
{
    constexpr size_t kMaxFileBytes = size_t{16} << 20;
    std::string text;
    if (!CFileSystem::ReadFileStart(path, kMaxFileBytes, text) || text.size() >= kMaxFileBytes)
        return false;
    std::string kept;
    std::vector<std::string> dropped;
    size_t from = 0;
    for (size_t open = text.find("=\"", from); open != std::string::npos; open = text.find("=\"", from))
    {
        const size_t close = text.find('"', open + 2);
        if (close == std::string::npos)
            break;
        if (close - open - 2 <= kMaxValueLength)
        {
            kept.append(text, from, close + 1 - from);
            from = close + 1;
            continue;
        }
        // The value goes with its name: back over the name to the blank before it.
        size_t name = open;
        while (name > from && !std::isspace(static_cast<unsigned char>(text[name - 1])) && text[name - 1] != '<')
            --name;
        dropped.push_back(text.substr(name, open - name));
        kept.append(text, from, name - from);
        from = close + 1;
    }
    kept.append(text, from, std::string::npos);
    if (dropped.empty() || !CXmlNode::ParseText(out, kept, false))
        return false;
    for (const std::string& key : dropped)
        Warning(path + ": the value of \"" + key + "\" is too long to keep: dropped");
    return true;
}

// A document that still would not read back once written (hand-edited, or
// damaged in a way the reader accepts but the writer cannot reproduce) loses
// what the settings do not need first, the elements below the root, then its
// longest values one at a time, each with a line, until it does.
bool DropUntilReadable(CXmlNode& root, std::string& text)
{
    for (;;)
    {
        CMemoryStream written;
        if (!CXmlNode::Write(root, written, 0))
            return false;
        CXmlHandle check;
        if (CXmlNode::ParseText(check, written.Text(), false))
        {
            text = written.Text();
            return true;
        }
        if (CXmlNode* child = root.FirstChild())
        {
            Warning("preferences.xml: <" + child->Name() + "> would not read back once saved: dropped");
            delete child;
            continue;
        }
        const std::string* longest = nullptr;
        for (const auto& [key, value] : root.Attributes())
            if (!longest || value.size() > root.Attributes().at(*longest).size())
                longest = &key;
        if (!longest)
            return false;
        const std::string key = *longest;
        Warning("preferences.xml: the value of \"" + key + "\" would not read back once saved: dropped");
        root.RemoveAttribute(key);
    }
}

void DropUnwritableValues(CXmlNode& node)
{
    std::vector<CXmlNode*> doomed;
    for (CXmlNode& child : node.Children())
    {
        if (child.Name() == "__content" && !IsWritableValue(child.GetAttribute("content")))
            doomed.push_back(&child);
        else
            DropUnwritableValues(child);
    }
    for (CXmlNode* child : doomed)
    {
        Warning("preferences.xml: text under <" + node.Name() + "> holds '\"' or '>' and cannot be saved: dropped");
        delete child;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : node.Attributes())
        if (!IsWritableValue(value))
            keys.push_back(key);
    for (const std::string& key : keys)
    {
        Warning("preferences.xml: the value of \"" + key + "\" holds '\"' or '>' and cannot be saved: dropped");
        node.RemoveAttribute(key);
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Preference objects

CPreferenceBase::CPreferenceBase(const char* key) : m_key(key ? key : "")
{
    m_link.SetTarget(this);
    CPreferences::Get()->m_preferences.PushBack(&m_link);
}

const std::string* CPreferenceBase::ReadText() const
{
    CXmlNode* root = CPreferences::Get()->GetRoot();
    if (!root)
        return nullptr;
    return &root->GetAttribute(m_key);
}

void CPreferenceBase::WriteText(const std::string& text) const
{
    if (IsStorableKey(m_key))
        CPreferences::Get()->Write(m_key, text);
}

bool CPreferenceBase::Loading()
{
    return CPreferences::Get()->m_loading;
}

void CPreferenceBase::NoteFailure(const CNumberReader& reader) const
{
    if (Loading() && reader.Failed())
        CPreferences::Get()->NoteFailure(m_key, reader.Fault());
}

namespace
{
// How lines name a value of the document: "<preferences> \"soundvolume\"".
std::string Where(const std::string& key)
{
    return std::string("<") + kDocument + "> \"" + key + "\"";
}
} // namespace

template <>
void CPreference<float>::Load()
{
    const std::string* text = ReadText();
    if (!text)
        return; // nothing loaded yet: keep the default
    if (text->empty())
    {
        WriteText(FormatDecimal(value));
        return;
    }
    CNumberReader reader(CPreferences::Get()->GetFile(),
                         Loading() ? CNumberReader::Mode::Keep : CNumberReader::Mode::Say);
    const float read = reader.Float(*text, Where(GetKey()), m_default, kMinFloat, kMaxFloat);
    NoteFailure(reader);
    if (reader.Failed())
        WriteText(FormatDecimal(read)); // the default the game now uses replaces the damage
    value = read;
}

template <>
void CPreference<bool>::Load()
{
    const std::string* text = ReadText();
    if (!text)
        return;
    if (text->empty())
    {
        WriteText(BoolText(value));
        return;
    }
    CNumberReader reader(CPreferences::Get()->GetFile(),
                         Loading() ? CNumberReader::Mode::Keep : CNumberReader::Mode::Say);
    const bool read = reader.Bool(*text, Where(GetKey()), m_default);
    NoteFailure(reader);
    if (reader.Failed())
        WriteText(BoolText(read));
    value = read;
}

// ---------------------------------------------------------------------------
// The store

CPreferences::CPreferences() : m_writer(new CPreferencesWriter)
{
    ScheduleInScope("global", kCheckIntervalMs);
}

CPreferences::~CPreferences()
{
    // Preference objects are mostly static and outlive the store.
    m_preferences.Clear();
}

CXmlNode* CPreferences::GetRoot() const
{
    return m_document.Root();
}

std::string CPreferences::SavePath()
{
    // Straight from the platform, not through the file system singleton: the
    // last save runs while scopes are torn down, and fetching the file system
    // then could build it anew and reload the very document being saved.
    return PlatformInstallDir() + kDocument + ".xml";
}

std::string CPreferences::KeepUnreadableFile(const std::string& path)
{
    // A copy kept from an earlier start is never replaced: each unreadable
    // file gets the first free name of "X.bad", "X.bad2", "X.bad3", ...
    for (int n = 1; n <= CPreferences::kMaxKeptCopies; ++n)
    {
        const std::string kept = path + ".bad" + (n > 1 ? std::to_string(n) : std::string());
        if (access(kept.c_str(), F_OK) == 0 || errno != ENOENT)
            continue;
        // A hard link fails rather than replace an existing name; where the
        // file system has none, a copy is made instead.
        if (link(path.c_str(), kept.c_str()) == 0)
        {
            std::remove(path.c_str());
            return kept;
        }
        if (errno == EEXIST)
            continue;
        if (CFileSystem::CopyFileSafely(path, kept))
            return kept;
        return std::string();
    }
    return std::string();
}

std::vector<CPreferences::KeyCheck>& CPreferences::KeyChecks()
{
    static std::vector<KeyCheck> checks;
    return checks;
}

void CPreferences::AddKeyCheck(const KeyCheck& check)
{
    if (check.owns && check.usable)
        KeyChecks().push_back(check);
}

void CPreferences::CheckValues(CXmlNode& root)
{
    std::vector<std::string> dropped;
    for (const auto& [key, text] : root.Attributes())
    {
        if (text.empty())
            continue;
        for (const KeyCheck& check : KeyChecks())
        {
            if (!check.owns(key))
                continue;
            CNumberReader reader(m_file, CNumberReader::Mode::Keep);
            if (!check.usable(key, text, reader))
            {
                dropped.push_back(key);
                NoteFailure(key, reader.Failed() ? reader.Fault()
                                                 : m_file + ": " + Where(key) + " does not read; it is dropped");
            }
            break;
        }
    }
    for (const std::string& key : dropped)
        root.RemoveAttribute(key);
}

void CPreferences::NoteFailure(const std::string& key, const std::string& fault)
{
    for (const std::string& failed : m_failedKeys)
        if (failed == key)
            return;
    if (m_failedKeys.empty())
        m_firstFailure = fault;
    m_failedKeys.push_back(key);
}

void CPreferences::SayFailures()
{
    if (m_failedKeys.empty())
        return;
    // One line for the file however many values failed, so that a file of
    // damage is not a screenful; it still says how much was lost, and
    // which values when they are few.
    constexpr size_t kNamed = 6;
    std::string line = m_firstFailure;
    const size_t count = m_failedKeys.size();
    if (count > 1)
    {
        line += "; " + std::to_string(count) + " values did not read, each dropped or set to its default: ";
        const size_t named = count <= kNamed ? count : kNamed - 1;
        for (size_t i = 0; i < named; ++i)
            line += (i ? ", " : "") + CNumberReader::Quoted(m_failedKeys[i]);
        if (named < count)
            line += " and " + std::to_string(count - named) + " more";
    }
    // Under the key the number reader says a file's line with, so that a
    // value that fails later in the run adds no second line for the file.
    WarningOnce("numbers of " + m_file, line);
    m_failedKeys.clear();
    m_firstFailure.clear();
}

size_t CPreferences::Salvage(const std::string& path, CXmlHandle& document, std::string& reason) const
{
    document.Reset(new CXmlNode(kDocument), kDocument);
    CPreferencesSalvage salvage;
    if (!salvage.Read(path, reason))
        return 0;
    // A save writes the root's tag as one token the reader must take back:
    // what does not fit is left out, the player's progress last of all.
    constexpr size_t kBudget = CStream::kMaxToken - 1024;
    const auto isProgress = [](const std::string& key) {
        for (const KeyCheck& check : KeyChecks())
            if (check.owns(key))
                return check.progress;
        return false;
    };
    size_t used = 0;
    size_t kept = 0;
    for (const bool progress : {true, false})
    {
        for (const auto& [key, text] : salvage.Values())
        {
            if (isProgress(key) != progress || !IsStorableKey(key) || !IsStorableText(text))
                continue;
            const size_t size = key.size() + text.size() + 4;
            if (used + size > kBudget)
                continue;
            used += size;
            document.Root()->SetAttribute(key, text);
            ++kept;
        }
    }
    return kept;
}

bool CPreferences::Load()
{
    CFileSystem* files = CFileSystem::Get();
    std::string found = files->ResolveLoadPath(kDocument, CFileSystem::kLocInstallThenData);

    CXmlHandle fresh;
    bool readable = true;
    m_saveRefused = false;
    std::string reason;
    // The player's own file that is there but cannot be opened (no read
    // permission) is not a missing one: taken for missing, the defaults
    // would be saved over it, results and all, without a word.
    bool unopenable = false;
    if (found != SavePath())
    {
        errno = 0;
        if (FILE* file = std::fopen(SavePath().c_str(), "rb"))
            std::fclose(file);
        else if (errno != ENOENT && errno != ENOTDIR)
        {
            reason = std::strerror(errno);
            found = SavePath();
            unopenable = true;
        }
    }
    m_file = found.empty() ? SavePath() : found;
    // A file the player made read-only is theirs to keep as it is: the
    // directory may well let a save rename a new file over it, but nothing
    // is saved (and a damaged one is not set aside either).
    const bool readOnly = !unopenable && !found.empty() && found == SavePath() && access(found.c_str(), R_OK) == 0 &&
                          access(found.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
    bool said = false;
    if (unopenable || (!CXmlNode::LoadFile(fresh, kDocument, CFileSystem::kLocInstallThenData, &reason) &&
                       !(!found.empty() && ReadWithoutOverlongValues(found, fresh))))
    {
        if (!found.empty())
        {
            readable = false;
            // Whatever still reads is kept (a NUL byte or a cut costs the
            // values it hit, not the results with them); the file itself
            // goes aside whole.
            const size_t kept = unopenable ? 0 : Salvage(found, fresh, reason);
            const std::string goingOn = kept == 0   ? std::string("starting from the default settings")
                                        : kept == 1 ? std::string("keeping the one value that still reads")
                                                    : "keeping the " + std::to_string(kept) + " values that still read";
            // Only the install directory's file is ever overwritten; set it
            // aside first so the player's data can still be recovered.
            if (found != SavePath())
            {
                Warning(found + ": " + reason + "; " + goingOn);
            }
            else if (readOnly)
            {
                m_saveRefused = true;
                Warning(found + ": " + reason +
                        "; the file is read-only, so it is left as it is and changes cannot be kept");
            }
            else
            {
                const std::string aside = KeepUnreadableFile(found);
                m_saveRefused = aside.empty();
                if (m_saveRefused)
                    Warning(found + ": " + reason + "; it could not be set aside, so settings will not be saved");
                else
                    Warning(found + ": " + reason + "; set aside as " + aside + ", " + goingOn);
            }
            said = true;
        }
        // Missing, or unreadable with nothing salvaged: start from the
        // defaults under the root the writer and reader expect.
        if (found.empty() || unopenable)
            fresh.Reset(new CXmlNode(kDocument), kDocument);
    }
    if (readOnly && !said)
    {
        m_saveRefused = true;
        WarningOnce("read-only " + found,
                    found + ": the file is read-only, so changes to the settings and results cannot be kept");
    }
    m_loading = true;
    m_failedKeys.clear();
    CheckValues(*fresh.Root());
    m_document = std::move(fresh);

    for (CLink* link = m_preferences.First(); link; link = m_preferences.After(link))
        static_cast<CPreferenceBase*>(link->Target())->Load();
    m_loading = false;
    SayFailures();
    m_dirty = false;
    return readable;
}

bool CPreferences::BuildText(std::string& text)
{
    CXmlNode* root = GetRoot();
    if (!root || m_saveRefused)
        return false;

    // Objects reread first, so a default written now is saved too.
    for (CLink* link = m_preferences.First(); link; link = m_preferences.After(link))
        static_cast<CPreferenceBase*>(link->Target())->Load();

    // What cannot be written goes (said once, as it leaves the document), so
    // that everything else is still saved. Whatever slipped past that filter
    // must not replace a file that still loads: it goes too, and the rest is
    // saved.
    DropUnwritableValues(*root);
    if (!DropUntilReadable(*root, text))
    {
        TellFailure("the document could not be written out");
        return false;
    }
    return true;
}

void CPreferences::TellFailure(const std::string& reason)
{
    // Said once for a run of failures, whatever follows it: the retries
    // every second and the last save as the game ends would only repeat it.
    if (!m_saveFailureSaid)
        Warning("cannot save " + SavePath() + ": " + reason);
    m_saveFailureSaid = true;
}

bool CPreferences::TakeOutcome()
{
    const CPreferencesWriter::Outcome outcome = m_writer->GetOutcome();
    if (outcome.completed == m_outcomesSeen)
        return true;
    m_outcomesSeen = outcome.completed;
    if (!outcome.failed)
    {
        m_saveFailureSaid = false;
        return true;
    }
    TellFailure(outcome.reason);
    // Not on disk: the next check tries again. The previous file is untouched.
    if (!m_dirty)
        m_deadline = CFrameClock::GetTicks();
    m_dirty = true;
    return false;
}

bool CPreferences::SaveSoon(bool always)
{
    std::string text;
    if (!BuildText(text))
        return false;
    m_writer->Post(SavePath(), std::move(text), always);
    m_dirty = false;
    return true;
}

bool CPreferences::Save()
{
    if (!SaveSoon())
        return false;
    if (!m_writer->Wait(CPreferencesWriter::kWaitMs))
    {
        TellFailure("the disk did not take it within " + std::to_string(CPreferencesWriter::kWaitMs / 1000) +
                    " seconds");
        m_dirty = true;
        return false;
    }
    return TakeOutcome();
}

bool CPreferences::WaitForWrites()
{
    const bool idle = m_writer->Wait(CPreferencesWriter::kWaitMs);
    return TakeOutcome() && idle;
}

bool CPreferences::Refresh()
{
    // A write still under way would land after the load and put back on
    // disk what the reloaded document no longer holds, or the load would
    // read the file from before it: it ends first.
    m_writer->Wait(CPreferencesWriter::kWaitMs);
    TakeOutcome();
    if (IsDirty() && !Save())
        return false;
    return Load();
}

void CPreferences::MarkDirty()
{
    // Only the first unsaved change sets the deadline, so a stream of changes
    // cannot put the save off indefinitely.
    if (!m_dirty)
        m_deadline = CFrameClock::GetTicks() + kSaveDelayMs;
    m_dirty = true;
}

void CPreferences::Tick(float)
{
    TakeOutcome();
    if (m_dirty && CFrameClock::GetTicks() > m_deadline)
        SaveSoon();
}

void CPreferences::OnFinalRelease()
{
    // What the writer still holds goes to disk first; then whatever changed
    // since, at once.
    WaitForWrites();
    if (m_dirty)
        Save();
}

void CPreferences::RefreshKey(const std::string& key)
{
    for (CLink* link = m_preferences.First(); link; link = m_preferences.After(link))
    {
        CPreferenceBase* preference = static_cast<CPreferenceBase*>(link->Target());
        if (preference->m_key == key)
            preference->Load();
    }
}

void CPreferences::Write(const std::string& key, const std::string& text)
{
    CXmlNode* root = GetRoot();
    if (!root)
        return; // nothing loaded: nothing to change or save
    root->SetAttribute(key, text);
    // The key now has a text (or is empty on purpose), so objects that
    // reread it take the text and never write back: no recursion.
    RefreshKey(key);
    MarkDirty();
}

bool CPreferences::GetBool(const std::string& key, bool defaultValue)
{
    CXmlNode* root = GetRoot();
    if (root && IsStorableKey(key))
    {
        const std::string& text = root->GetAttribute(key);
        if (!text.empty())
        {
            CNumberReader reader(m_file);
            const bool read = reader.Bool(text, Where(key), defaultValue);
            if (!reader.Failed())
                return read;
        }
        // Absent, or damage that the default now replaces.
        Write(key, BoolText(defaultValue));
    }
    return defaultValue;
}

float CPreferences::GetFloat(const std::string& key, float defaultValue)
{
    CXmlNode* root = GetRoot();
    if (root && IsStorableKey(key))
    {
        const std::string& text = root->GetAttribute(key);
        if (!text.empty())
        {
            // The callers' ranges are their own; any finite float is stored.
            CNumberReader reader(m_file);
            const float read = reader.Float(text, Where(key), defaultValue, -FLT_MAX, FLT_MAX);
            if (!reader.Failed())
                return read;
        }
        Write(key, FormatDecimal(defaultValue));
    }
    return defaultValue;
}

std::string CPreferences::GetText(const std::string& key, const std::string& defaultValue)
{
    CXmlNode* root = GetRoot();
    if (root && IsStorableKey(key))
    {
        const std::string& text = root->GetAttribute(key);
        if (!text.empty())
            return text;
        if (IsStorableText(defaultValue))
            Write(key, defaultValue);
    }
    return defaultValue;
}

std::string CPreferences::GetText(const std::string& key) const
{
    CXmlNode* root = GetRoot();
    if (!root || !IsStorableKey(key))
        return std::string();
    return root->GetAttribute(key);
}

bool CPreferences::SetBool(const std::string& key, bool value)
{
    return SetText(key, BoolText(value));
}

bool CPreferences::SetFloat(const std::string& key, float value)
{
    return SetText(key, FormatDecimal(value));
}

bool CPreferences::SetText(const std::string& key, const std::string& text)
{
    if (!IsStorableKey(key) || !IsStorableText(text) || text.size() > kMaxValueLength)
        return false;
    Write(key, text);
    return true;
}
