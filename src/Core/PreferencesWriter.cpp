// The preferences' writing thread; see PreferencesWriter.h.
#include "Core/PreferencesWriter.h"

#include "Core/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
// Writes all of `bytes` to `path` and makes sure they reached the disk; on
// failure `reason` holds the system's word for the first error.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        reason = std::strerror(errno);
        return false;
    }
    int error = 0;
    auto note = [&error](bool ok) {
        if (!ok && !error)
            error = errno ? errno : EIO;
    };
    errno = 0;
    note(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    note(std::fflush(file) == 0);
    note(fsync(fileno(file)) == 0);
    note(std::fclose(file) == 0);
    if (error)
    {
        reason = std::strerror(error);
        std::remove(path.c_str());
    }
    return !error;
}
} // namespace

struct CPreferencesWriter::State
{
    mutable std::mutex mutex;
    std::condition_variable wake;    // the thread: something to write, or stop
    std::condition_variable settled; // the waiters: a write ended
    bool stop = false;
    bool pending = false;
    bool writing = false;
    std::string pendingPath;
    std::string pendingText;
    // The newest text taken on (waiting, being written or written), which a
    // text handed over again need not repeat; emptied when it failed.
    std::string newest;
    std::string newestPath;
    Outcome outcome;
};

CPreferencesWriter::CPreferencesWriter() : m_state(std::make_shared<State>())
{
}

CPreferencesWriter::~CPreferencesWriter()
{
    if (!m_thread.joinable())
        return;
    const bool idle = Wait(kWaitMs);
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    if (idle)
        m_thread.join();
    else
        m_thread.detach();
}

bool CPreferencesWriter::WriteFile(const std::string& named, const std::string& text, std::string& reason)
{
    // Through a link, the file it leads to is replaced: a player who keeps
    // the preferences elsewhere (a backed-up or shared folder) keeps the
    // link, which the renamed file would otherwise replace.
    const std::string resolved = CFileSystem::RealPath(named);
    const std::string path = resolved.empty() ? named : resolved;
    const std::string temporary = path + ".tmp";
    if (!WriteWholeFile(temporary, text, reason))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void CPreferencesWriter::Post(const std::string& path, std::string text, bool always)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!always && !text.empty() && text == m_state->newest && path == m_state->newestPath)
            return;
        m_state->newest = text;
        m_state->newestPath = path;
        m_state->pendingPath = path;
        m_state->pendingText = std::move(text);
        m_state->pending = true;
    }
    if (!m_thread.joinable())
        m_thread = std::thread(&CPreferencesWriter::Run, m_state);
    else
        m_state->wake.notify_one();
}

bool CPreferencesWriter::Wait(int ms)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->settled.wait_for(lock, std::chrono::milliseconds(ms),
                                     [this] { return !m_state->pending && !m_state->writing; });
}

CPreferencesWriter::Outcome CPreferencesWriter::GetOutcome() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->outcome;
}

void CPreferencesWriter::Run(std::shared_ptr<State> state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;)
    {
        state->wake.wait(lock, [&state] { return state->pending || state->stop; });
        if (!state->pending)
            return;
        const std::string path = std::move(state->pendingPath);
        const std::string text = std::move(state->pendingText);
        state->pending = false;
        state->writing = true;
        lock.unlock();

        std::string reason;
        const bool written = WriteFile(path, text, reason);

        lock.lock();
        state->writing = false;
        ++state->outcome.completed;
        state->outcome.failed = !written;
        state->outcome.reason = written ? std::string() : reason;
        // A failed text is written again when it is handed over again.
        if (!written && !state->pending)
            state->newest.clear();
        state->settled.notify_all();
    }
}
