// Background decoding of texture files; see SurfacePrefetch.h.
#include "Graphics/SurfacePrefetch.h"

#include "Core/FileSystem.h"
#include "Graphics/Surface.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class CPrefetcher
{
public:
    // Workers still waiting for names (the prefetch left open) are woken to
    // end: joining them otherwise waits for ever.
    ~CPrefetcher()
    {
        Close();
        DropUnclaimed();
    }

    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
    }

    void Close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = false;
        }
        m_wake.notify_all();
    }

    bool IsOpen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }

    void Request(const std::string& name)
    {
        // The data root is read here, on the caller's thread: the workers
        // touch no engine object but the surfaces they make.
        const std::string key = Key(name);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_open || m_jobs.count(key))
            return;
        m_jobs[key].name = name;
        m_queue.push_back(key);
        // Threads are started as work comes: a run that asks for nothing
        // starts none. Workers that ended after a close are replaced.
        if (m_idle == 0 && m_running < Workers())
        {
            ++m_running;
            m_threads.emplace_back(&CPrefetcher::Work, this);
        }
        lock.unlock();
        m_wake.notify_one();
    }

    CRefPtr<CSurface> Take(const std::string& name)
    {
        const std::string key = Key(name);
        std::unique_lock<std::mutex> lock(m_mutex);
        auto at = m_jobs.find(key);
        if (at == m_jobs.end())
            return CRefPtr<CSurface>();
        if (at->second.state == kQueued)
        {
            // Not begun: the caller decodes it now, sooner than a worker would.
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), key));
            m_jobs.erase(at);
            return CRefPtr<CSurface>();
        }
        m_done.wait(lock, [&] {
            auto job = m_jobs.find(key);
            return job == m_jobs.end() || job->second.state == kDone;
        });
        at = m_jobs.find(key);
        if (at == m_jobs.end())
            return CRefPtr<CSurface>();
        CSurface* surface = at->second.surface;
        m_jobs.erase(at);
        return CRefPtr<CSurface>::Adopt(surface);
    }

    void DropUnclaimed()
    {
        std::vector<CSurface*> dropped;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (const std::string& key : m_queue)
                m_jobs.erase(key);
            m_queue.clear();
            m_done.wait(lock, [this] { return m_busy == 0; });
            for (auto& entry : m_jobs)
                if (entry.second.surface)
                    dropped.push_back(entry.second.surface);
            m_jobs.clear();
        }
        for (CSurface* surface : dropped)
            surface->Release();
        if (!IsOpen())
            Join();
    }

    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    }

    size_t CountWaiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs.size();
    }

private:
    enum EState
    {
        kQueued,
        kDecoding,
        kDone
    };
    struct CJob
    {
        std::string name;
        EState state = kQueued;
        CSurface* surface = nullptr; // one count, handed to the taker
    };

    static std::string Key(const std::string& name)
    {
        return CFileSystem::Get()->GetDataRoot() + "/textures/" + name;
    }

    // A few cores: the loading screen draws on this thread and the GL's own
    // workers rasterise it meanwhile.
    static int Workers()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_queue.empty() || !m_open; });
            --m_idle;
            if (m_queue.empty())
                break;
            const std::string key = m_queue.front();
            m_queue.pop_front();
            CJob& job = m_jobs[key];
            job.state = kDecoding;
            const std::string name = job.name;
            ++m_busy;
            lock.unlock();
            CRefPtr<CSurface> surface = CSurface::LoadPicture(name, key);
            lock.lock();
            --m_busy;
            // Taken from the holder with its count; the taker adopts it.
            CSurface* decoded = surface.Get();
            if (decoded)
                decoded->AddRef();
            surface.Reset();
            auto at = m_jobs.find(key);
            if (at != m_jobs.end())
            {
                at->second.state = kDone;
                at->second.surface = decoded;
            }
            else if (decoded)
            {
                decoded->Release(); // dropped while it was decoded
            }
            m_done.notify_all();
        }
        --m_running;
    }

    void Join()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::map<std::string, CJob> m_jobs;
    std::deque<std::string> m_queue;
    std::vector<std::thread> m_threads;
    bool m_open = false;
    int m_running = 0;
    int m_idle = 0;
    int m_busy = 0;
};

CPrefetcher& Prefetcher()
{
    static CPrefetcher prefetcher;
    return prefetcher;
}
} // namespace

void CSurfacePrefetch::Open()
{
    Prefetcher().Open();
}

void CSurfacePrefetch::Close()
{
    Prefetcher().Close();
}

bool CSurfacePrefetch::IsOpen()
{
    return Prefetcher().IsOpen();
}

void CSurfacePrefetch::Request(const std::string& name)
{
    Prefetcher().Request(name);
}

CRefPtr<CSurface> CSurfacePrefetch::Take(const std::string& name)
{
    return Prefetcher().Take(name);
}

void CSurfacePrefetch::DropUnclaimed()
{
    Prefetcher().DropUnclaimed();
}

size_t CSurfacePrefetch::CountWaiting()
{
    return Prefetcher().CountWaiting();
}

void CSurfacePrefetch::WaitIdle()
{
    Prefetcher().WaitIdle();
}
