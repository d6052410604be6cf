// The threads that read texture files ahead, their queue and what they decoded.
#include "Graphics/DecodeAhead.h"

#include "Core/FileArchive.h"
#include "Core/FileSystem.h"
#include "Graphics/Surface.h"
#include "Graphics/Texture.h"

#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr int kThreads = 2;

struct CAhead
{
    // A run that ends without closing it still ends the threads first.
    ~CAhead() { Stop(); }

    void Stop()
    {
        if (workers.empty())
            return;
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            queue.clear();
        }
        changed.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::thread> workers; // running while open
    bool stopping = false;
    std::deque<std::string> queue;
    std::set<std::string> asked;
    std::set<std::string> underWay;
    std::map<std::string, CRefPtr<CSurface>> done;
    std::string textures; // the data root's texture folder, read once
};

CAhead& Ahead()
{
    static CAhead ahead;
    return ahead;
}

// A compressed file of the name wins over its image file, and may go to the
// GL compressed: that is the texture's own read to decide.
bool HasCompressedFile(const std::string& base)
{
    return CFileSystem::Exists(base + ".dds") || CFileSystem::Exists(base + ".pvr");
}

void Work()
{
    CAhead& ahead = Ahead();
    std::unique_lock<std::mutex> hold(ahead.lock);
    for (;;)
    {
        ahead.changed.wait(hold, [&ahead] { return ahead.stopping || !ahead.queue.empty(); });
        if (ahead.stopping)
            return;
        const std::string name = ahead.queue.front();
        ahead.queue.pop_front();
        ahead.underWay.insert(name);
        hold.unlock();
        CRefPtr<CSurface> surface;
        if (!HasCompressedFile(ahead.textures + name))
            surface = CSurface::LoadImageFile(name);
        hold.lock();
        if (surface && surface->HasPixels())
            ahead.done[name] = surface;
        ahead.underWay.erase(name);
        ahead.changed.notify_all();
    }
}
} // namespace

void CDecodeAhead::Open()
{
    CAhead& ahead = Ahead();
    // Members of an archive are read through its one shared handle: only
    // one thread may read while it stands in for the files.
    if (!ahead.workers.empty() || CFileArchive::Exists())
        return;
    ahead.textures = CFileSystem::Get()->GetDataRoot() + "/textures/";
    ahead.stopping = false;
    // Two threads: the start asks for more files than one decodes while the
    // game is built.
    for (int i = 0; i < kThreads; ++i)
        ahead.workers.emplace_back(&Work);
}

void CDecodeAhead::Close()
{
    CAhead& ahead = Ahead();
    if (ahead.workers.empty())
        return;
    ahead.Stop();
    ahead.asked.clear();
    ahead.done.clear();
    // The thread decoded into a heap of its own, which keeps what was freed
    // there: the pictures, uploaded since, are given back.
    malloc_trim(0);
}

bool CDecodeAhead::IsOpen()
{
    return !Ahead().workers.empty();
}

void CDecodeAhead::WaitUntilDone()
{
    CAhead& ahead = Ahead();
    if (ahead.workers.empty())
        return;
    std::unique_lock<std::mutex> hold(ahead.lock);
    ahead.changed.wait(hold, [&ahead] { return ahead.queue.empty() && ahead.underWay.empty(); });
}

void CDecodeAhead::Ask(const CTexture& texture)
{
    CAhead& ahead = Ahead();
    if (ahead.workers.empty() || texture.GetKind() != CTexture::kImage || texture.HasName() || texture.HasFailed())
        return;
    {
        std::lock_guard<std::mutex> hold(ahead.lock);
        if (!ahead.asked.insert(texture.GetName()).second)
            return;
        ahead.queue.push_back(texture.GetName());
    }
    ahead.changed.notify_all();
}

CRefPtr<CSurface> CDecodeAhead::Take(const std::string& name)
{
    CAhead& ahead = Ahead();
    if (ahead.workers.empty())
        return CRefPtr<CSurface>();
    std::unique_lock<std::mutex> hold(ahead.lock);
    for (auto at = ahead.queue.begin(); at != ahead.queue.end(); ++at)
        if (*at == name)
        {
            ahead.queue.erase(at);
            return CRefPtr<CSurface>();
        }
    ahead.changed.wait(hold, [&ahead, &name] { return ahead.underWay.count(name) == 0; });
    auto found = ahead.done.find(name);
    if (found == ahead.done.end())
        return CRefPtr<CSurface>();
    CRefPtr<CSurface> surface = found->second;
    ahead.done.erase(found);
    return surface;
}
