// The player's settings and progress: one XML document, "preferences", whose
// root element holds every setting as an attribute. Changes are saved a short
// while after the first unsaved one (checked once a second on the "global"
// clock), at once when a caller asks (the game in progress, a win) and at the
// final release, through a temporary file that replaces the old one only once
// it is completely written. The text is made on the main thread and written
// by a thread of the writer's own (CPreferencesWriter), so a save costs no
// frame.
#pragma once

#include "Core/LinkList.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/XmlHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPreferencesWriter;
class CNumberReader;
class CXmlNode;

class CPreferences : public CScheduled, public CSingleton<CPreferences>
{
public:
    static constexpr int kCheckIntervalMs = 1000;
    static constexpr int64_t kSaveDelayMs = 2000;
    // Unreadable files set aside at most ("preferences.xml.bad" and up).
    static constexpr int kMaxKeptCopies = 100;
    // The longest text a value may have: the reader takes the root's tag,
    // which holds every value, in one token of at most CStream::kMaxToken.
    static constexpr size_t kMaxTextLength = 16000;

    CPreferences();
    ~CPreferences() override;

    // Reads "preferences" (install directory, then data directory) and has
    // every preference object read its value; leaves the preferences clean.
    // A missing file starts from an empty document. A file that exists but
    // cannot be read is kept beside it as "preferences.xml.bad" (or .bad2,
    // .bad3, ...: an earlier copy is never replaced) before anything can
    // overwrite it, the player is told where and why on stderr, and the game
    // goes on from the values that still read in it (the player's progress
    // first, see KeyCheck) and the defaults; the result is then false. A file
    // whose only fault is a value too long to read loses that value alone,
    // with a line. Values that fail their check (a number that is none, or
    // out of range) are dropped or take their default, said in one line for
    // the file: the first failure, how many there were and their keys (the
    // first few of a long list). A file the
    // player made read-only is left as it is: said in one line, nothing is
    // saved.
    bool Load();

    // A part of the game that keeps keys of its own in the document (the
    // puzzle results) has their texts checked as a file loads, before
    // anything reads them: a text that fails is dropped. Registered before
    // main; the preference objects check their own values.
    struct KeyCheck
    {
        // Whether the key is one of this part's.
        bool (*owns)(const std::string& key) = nullptr;
        // Whether the (non-empty) text is usable; its numbers are read through
        // `reader`, whose failure goes into the line for the file.
        bool (*usable)(const std::string& key, const std::string& text, CNumberReader& reader) = nullptr;
        // The player's progress: kept before anything else when only part of
        // a damaged file fits what a save can hold.
        bool progress = false;
    };
    static void AddKeyCheck(const KeyCheck& check);

    // The file the document came from as lines name it (the file a save
    // writes when none was found), for readers of its numbers.
    const std::string& GetFile() const { return m_file; }

    // Writes the document into the install directory now, and waits (a few
    // seconds at most) until it is on disk. A value the file cannot hold (a
    // double quote or ">" in it), and anything else that would not read back
    // (elements below the root, then the longest values), is dropped first,
    // each with a line on stderr, so the rest is always saved. False (and
    // still dirty, so the next check tries again) when it could not be
    // written completely; the previous file is then untouched and the reason
    // said on stderr in one line, once until a save succeeds again.
    bool Save();
    // The same without waiting: the text of the document is handed to the
    // writer, which puts it on disk in the background; a failure is said and
    // retried from the next check. False when there was nothing it could
    // hand over (nothing loaded, or saving refused). A text equal to the one
    // last written is not written again, unless `always`: the game's own
    // save as the player leaves it (losing focus) makes a new file.
    bool SaveSoon(bool always = false);
    // Waits (a few seconds at most) until the writer has put on disk what it
    // was handed; false when that failed or did not end.
    bool WaitForWrites();

    // Saves pending changes, then loads the document anew. When the save
    // fails nothing is reloaded, so no change is lost, and the result is false.
    bool Refresh();

    // Flags unsaved changes; the first one since the last save or load sets
    // the save deadline to now + 2000 ms of frame time.
    void MarkDirty();
    // Changes not yet handed to the writer, or handed over and failed.
    bool IsDirty() const { return m_dirty; }

    // Typed reads. A key that is absent (or empty) gets the default written
    // under it (the objects of that key reread, the preferences marked dirty)
    // and returns the default.
    bool GetBool(const std::string& key, bool defaultValue);
    float GetFloat(const std::string& key, float defaultValue);
    std::string GetText(const std::string& key, const std::string& defaultValue);
    // The stored text, empty when absent; writes nothing.
    std::string GetText(const std::string& key) const;

    // Writes under the key ("true"/"false", six decimals, or the text as is),
    // has every object of that key reread and marks the preferences dirty.
    // A key or text the document cannot hold (an empty key, a key with blanks
    // or markup characters, a text with a double quote, "<" or ">", or longer
    // than kMaxTextLength) would corrupt the saved file: it is refused and
    // false returned.
    bool SetBool(const std::string& key, bool value);
    bool SetFloat(const std::string& key, float value);
    bool SetText(const std::string& key, const std::string& text);
    bool SetValue(const std::string& key, const std::string& text) { return SetText(key, text); }

    // The document and its root (null before the first load), for callers
    // that read attributes themselves; after writing one they MarkDirty.
    const CXmlHandle& GetDocument() const { return m_document; }
    CXmlNode* GetRoot() const;

    // The file a save writes.
    static std::string SavePath();

    // Hands the document to the writer when dirty and the deadline has
    // passed; says a failed write, which the next check retries.
    void Tick(float seconds) override;
    // The last release waits for the writer and saves pending changes.
    void OnFinalRelease() override;

private:
    friend class CPreferenceBase;

    // Has every preference object of the key read its value again.
    void RefreshKey(const std::string& key);
    // Stores the text under the key without checks; see SetText.
    void Write(const std::string& key, const std::string& text);
    // Sets the file aside under a name no other file has; the new path, or
    // empty when it could not.
    static std::string KeepUnreadableFile(const std::string& path);
    // The text a save writes, made from the document (with what cannot be
    // written dropped); false when there is none to write.
    bool BuildText(std::string& text);
    // Reads what the writer did since the last look: a failure is said and
    // leaves the preferences dirty. False when the last write failed.
    bool TakeOutcome();
    // Says a failed save, once for a run of them.
    void TellFailure(const std::string& reason);
    // What still reads in the damaged file at `path`, into `document`; the
    // reason is made truer where the bytes tell more. The count of values kept.
    size_t Salvage(const std::string& path, CXmlHandle& document, std::string& reason) const;
    // Drops the values that fail their key's check; see KeyCheck.
    void CheckValues(CXmlNode& root);
    // Counts a value that failed as the file loads: `fault` is its reader's
    // line, the first of which the file's line starts with.
    void NoteFailure(const std::string& key, const std::string& fault);
    // Says the loaded file's one line for the values that failed.
    void SayFailures();
    static std::vector<KeyCheck>& KeyChecks();

    CLinkList m_preferences;
    CXmlHandle m_document;
    std::string m_file;
    bool m_dirty = false;
    int64_t m_deadline = 0;
    // Set when an unreadable file could not be set aside, or the file is
    // read-only: saving would destroy it or go against the player's wish, so
    // nothing is saved until a later load finds otherwise.
    bool m_saveRefused = false;
    // A failed save was said; said again only after a save succeeded.
    bool m_saveFailureSaid = false;
    // Set while Load checks the values; the keys that failed meanwhile, in
    // order, and the first one's line.
    bool m_loading = false;
    std::vector<std::string> m_failedKeys;
    std::string m_firstFailure;
    std::unique_ptr<CPreferencesWriter> m_writer;
    // The writer's count of ended writes at the last look.
    uint64_t m_outcomesSeen = 0;
};
