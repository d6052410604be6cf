// CPreferencesWriter: puts the text of the preferences on disk away from the
// main thread, so that saving after every move never holds up a frame. The
// main thread hands over a finished copy of the whole text; a thread of the
// writer's own writes it to a temporary file, makes sure it reached the disk
// and renames it over the old file, which a crash, a kill or a full disk thus
// never leaves half written.
//
// Texts handed over faster than the disk takes them coalesce: a newer one
// replaces the one still waiting, so the last state always wins. A text equal
// to the one last written (or being written) is not written again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class CPreferencesWriter
{
public:
    // How long the waits below last at most: a disk that hangs must not hang
    // the game as it ends.
    static constexpr int kWaitMs = 5000;

    // What the writer did last, for the main thread to read.
    struct Outcome
    {
        // Raised by every write that ended; a caller keeps the count it saw.
        uint64_t completed = 0;
        // Whether the last write that ended failed, and why (the system's
        // word for the first error).
        bool failed = false;
        std::string reason;
    };

    CPreferencesWriter();
    // Waits (kWaitMs at most) for what was handed over, then ends the thread;
    // a thread still stuck in the disk is left to the process's end.
    ~CPreferencesWriter();
    CPreferencesWriter(const CPreferencesWriter&) = delete;
    CPreferencesWriter& operator=(const CPreferencesWriter&) = delete;

    // Hands over the whole text to be written as `path` (through a link, the
    // file it leads to). Returns at once; the thread starts on first use.
    // With `always` a text equal to the last one is written all the same.
    void Post(const std::string& path, std::string text, bool always = false);
    // Waits (`ms` at most) until nothing is waiting or being written; true
    // when it came to that.
    bool Wait(int ms);
    Outcome GetOutcome() const;

    // Writes the text to `path` + ".tmp", flushes it to the disk and renames
    // it over `path` (resolved through a link first), on the calling thread.
    // False, with the reason and the old file untouched, when it could not.
    static bool WriteFile(const std::string& path, const std::string& text, std::string& reason);

private:
    struct State;
    static void Run(std::shared_ptr<State> state);

    // Shared with the thread, which may outlive this object when it is stuck.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
