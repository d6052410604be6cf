// Program entry: the command line, the loading screen (which brings up SDL,
// the window and the GL context), the check that the data is there, the
// building of the "global" scope, the 25 ms frame loop and the shutdown in
// a fixed order: the game first, then the device objects, then "global"
// (which shuts the platform down), then everything that is left.
//
// With FROGPOND_TIMING=1 the program reports on stderr, one line each, when
// the first loading frame and the first frame of the loop were shown
// (milliseconds of the wall clock since the epoch), when the start pane was
// first on screen, when the puzzle was first seen on the page turning in and
// when it first stood alone (the start pane's page turned away), and how long each frame of the loop took (wall
// and processor microseconds). FROGPOND_TIMING=parts reports all of that and,
// every 200 frames, what a frame's processor time went to, part by part, and
// how many times a frame each part was drawn (see CDrawings::SetPartTimer):
// each part is finished by the GL before the next starts, so with the
// rasteriser on the game's own thread (as the platform layer has it unless
// LP_NUM_THREADS is set) the costs add up to the frame's. With
// FROGPOND_PAUSE_LOADING=1 it stops itself (SIGSTOP) right after the first
// loading frame is on screen, so a test can look at it and let it go on.
#include "Shell/CommandLine.h"
#include "Shell/Loading.h"
#include "Shell/Plovik.h"
#include "Game/ScreenFlip.h"
#include "Game/Startup.h"
#include "Core/Broadcasts.h"
#include "Core/Drawings.h"
#include "Core/FileSystem.h"
#include "Core/Game.h"
#include "Core/InstallDir.h"
#include "Core/InstallLock.h"
#include "Core/Preferences.h"
#include "Core/Rules.h"
#include "Core/Singleton.h"
#include "Core/Warning.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Core/XmlReader.h"
#include "Graphics/DecodeAhead.h"
#include "Graphics/OpenGL.h"
#include "Platform/QuitSignals.h"
#include "Pond/Frog.h"
#include "Puzzle/MoveMap.h"
#include "Puzzle/Puzzle.h"
#include "Puzzle/Puzzles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
bool EnvironmentFlag(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

long long WallMs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

long long CpuUs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long long SteadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The parts' processor time (microseconds) and how many times each was
// drawn since the last report, and the starts of the parts under way,
// innermost last.
struct PartCost
{
    long long spent = 0;
    int times = 0;
};
std::map<std::string, PartCost> s_partCosts;
std::vector<long long> s_partStarts;
constexpr int kPartReportFrames = 200;

void TimePart(const char* part)
{
    // What was asked of the GL before is drawn first, and charged to the part
    // that asked it.
    glFinish();
    const long long now = CpuUs();
    if (!part)
    {
        s_partStarts.push_back(now);
        return;
    }
    if (s_partStarts.empty())
        return;
    const long long spent = now - s_partStarts.back();
    s_partStarts.pop_back();
    PartCost& cost = s_partCosts[part];
    cost.spent += spent;
    ++cost.times;
    // Charged once: the part around this one starts that much later.
    if (!s_partStarts.empty())
        s_partStarts.back() += spent;
}

void ReportParts()
{
    // Milliseconds and times a frame: a part drawn in some frames only (a
    // kept picture drawn afresh) shows how often, one drawn several times a
    // frame (each particle system) how many.
    for (const auto& [part, cost] : s_partCosts)
        std::fprintf(stderr, "frogpond-timing: part %.3f %.2f %s\n", cost.spent / 1000.0 / kPartReportFrames,
                     static_cast<double>(cost.times) / kPartReportFrames, part.c_str());
    s_partCosts.clear();
}

// How long a start waits for another copy in the same directory to end.
constexpr int kInstallLockWaitMs = 3000;

bool s_timing = false;
bool s_pauseLoading = false;
bool s_firstLoadingFrameSeen = false;

// Runs after every factory while a scope is built: the loading frame, then
// the reports about the first one.
void OnScopeProgress()
{
    CLoading* loading = CLoading::Exists();
    if (!loading)
        return;
    const int before = loading->GetSteps();
    loading->Update();
    if (s_firstLoadingFrameSeen || loading->GetSteps() == before)
        return;
    s_firstLoadingFrameSeen = true;
    if (s_timing)
        std::fprintf(stderr, "frogpond-timing: loading-frame %lld\n", WallMs());
    if (s_pauseLoading)
    {
        CPlovik::Get()->FlushDisplay();
        std::raise(SIGSTOP);
    }
}

// The start-up's milestones, each reported once after the frame that showed
// it: the start pane (the page flip's first picture of it), the puzzle first
// seen (the arriving page turned towards the viewer, half way through the
// turn), and the puzzle with no page turning over it.
void ReportStartMilestones(CPlovik* app)
{
    static bool paneSeen = false;
    static bool puzzleSeen = false;
    static bool puzzleAlone = false;
    const CScreenFlip* flip = CScreenFlip::Exists();
    const bool turning = flip && flip->GetState() != CScreenFlip::kIdle;
    const bool startFlip = turning && flip->GetStartCount() == 1;
    const bool pane = startFlip && flip->GetFromPicture();
    const bool alone = CPuzzle::Exists() && !turning;
    const bool seen = alone || (CPuzzle::Exists() && startFlip && flip->GetState() == CScreenFlip::kOut &&
                                flip->GetElapsed() >= CRules::Get()->FindFloat("ui/fliptime") / 2.0f);
    if ((pane && !paneSeen) || (seen && !puzzleSeen) || (alone && !puzzleAlone))
        app->FlushDisplay();
    const long long now = WallMs();
    if (pane && !paneSeen)
    {
        paneSeen = true;
        std::fprintf(stderr, "frogpond-timing: startpane-frame %lld\n", now);
    }
    if (seen && !puzzleSeen)
    {
        puzzleSeen = true;
        std::fprintf(stderr, "frogpond-timing: puzzle-seen-frame %lld\n", now);
    }
    if (alone && !puzzleAlone)
    {
        puzzleAlone = true;
        std::fprintf(stderr, "frogpond-timing: puzzle-frame %lld\n", now);
    }
}

// "position=X,Y" places the window (see CommandLine.h).
void ReadCommandLine(int argc, char** argv)
{
    const std::string value = WindowPositionArgument(argc, argv);
    if (value.empty())
        return;
    // putenv keeps the text itself: one buffer for the whole run.
    static char position[200];
    std::snprintf(position, sizeof position, "SDL_VIDEO_WINDOW_POS=%s", value.c_str());
    putenv(position);
}

// Ends what was started so far, for the paths that cannot run the game.
int Refuse(const std::string& reason)
{
    // Whole, as every warning is: a species named in a puzzle may hold a NUL.
    std::fprintf(stderr, "frogpond: cannot start: %s\n", OneLine(reason).c_str());
    CDecodeAhead::Close();
    if (CGame* game = CGame::Exists())
        game->Shutdown();
    // Every device object goes while the context still exists.
    CResizes::BroadcastResize();
    CSingletonBase::DestroyScope("global");
    CSingletonBase::DestroyScope("nuke");
    return 1;
}

// Why game.xml cannot be used; empty when it can. It names the order in
// which input receivers hear the player and layers are drawn: without it
// nothing is drawn and no input reaches the game.
std::string GameOrderError()
{
    CXmlHandle game;
    std::string reason;
    if (!CXmlNode::LoadFile(game, "game", CFileSystem::kLocData, &reason))
        return "game.xml: " + reason;
    for (const char* order : {"control", "draw"})
    {
        const CXmlNode* list = game.FindPath(std::string("/") + order);
        if (!list || !list->FirstChild())
            return std::string("game.xml: it has no \"") + order + "\" order";
    }
    return std::string();
}

// Why the frog of some puzzle cannot be made; empty when every species the
// puzzles name can. Only the puzzles' "frog" elements are read, tag by tag;
// a puzzle that does not read is said when it is opened.
std::string SpeciesError()
{
    const std::string root = CFileSystem::Get()->GetDataRoot();
    std::set<std::string> species;
    for (const std::string& file : CFileSystem::ListFiles(root + "/puzzle"))
    {
        const size_t dot = file.rfind(".xml");
        if (dot == std::string::npos || dot + 4 != file.size() || !CPuzzles::IsPuzzleName(file.substr(0, dot)))
            continue;
        CXmlReader reader("puzzle/" + file.substr(0, dot));
        if (reader.FindChild("frog") && !reader.GetAttribute("species").empty())
            species.insert(reader.GetAttribute("species"));
    }
    for (const std::string& name : species)
    {
        CXmlHandle document;
        std::string reason;
        if (!CFrog::ReadSpecies(name, document, reason))
            return "species/" + name + ".xml: " + reason;
    }
    return std::string();
}

// Why the move table cannot be played with; empty when it can.
std::string MoveTableError()
{
    const CMoveMap* table = CMoveMap::Get();
    if (!table->GetLoadError().empty())
        return table->GetLoadError();
    return table->IsEmpty() ? "movemap.mvm: holds no stances" : std::string();
}
} // namespace

int main(int argc, char** argv)
{
    // A closed terminal, ^C or kill ends the game as a closed window does,
    // saving as it goes, from the very start: one that comes while the game
    // loads ends it once loaded.
    CQuitSignals::Catch();
    ReadCommandLine(argc, argv);
    const char* timing = std::getenv("FROGPOND_TIMING");
    const bool parts = timing && std::strcmp(timing, "parts") == 0;
    s_timing = parts || EnvironmentFlag("FROGPOND_TIMING");
    if (parts)
        CDrawings::SetPartTimer(&TimePart);
    s_pauseLoading = EnvironmentFlag("FROGPOND_PAUSE_LOADING");

    // A second copy on the same directory would write its older picture of
    // the player's progress over the first one's: it does not start. A copy
    // that is still quitting (saving as it goes) is given a moment to end.
    static CInstallLock installLock;
    if (installLock.Acquire(PlatformInstallDir(), kInstallLockWaitMs) == CInstallLock::kBusy)
        return Refuse("another copy of the game is running in " + PlatformInstallDir());

    // The rules are checked before the window opens: without them the game
    // has nothing to show. The file system loads them (and the preferences)
    // as it starts.
    CFileSystem::Get();
    if (const std::string& error = CRules::Get()->GetLoadError(); !error.empty())
        return Refuse("no rules: " + error);
    // So are the orders of drawing and input, and the frogs the puzzles need.
    if (const std::string error = GameOrderError(); !error.empty())
        return Refuse("no drawing or input receiver order: " + error);
    if (const std::string error = SpeciesError(); !error.empty())
        return Refuse("no frog: " + error);

    // While the window opens and the game is built, the files of the
    // textures they ask for are decoded beside them: the loading screen's
    // first frame and the game's then only upload them.
    CDecodeAhead::Open();
    CLoading* loading = CLoading::Get();
    CSingletonBase::SetProgressHook(&OnScopeProgress);
    loading->Start();
    CPlovik* app = CPlovik::Get();
    if (!app->IsReady())
    {
        const std::string reason = app->GetStartError();
        return Refuse(reason.empty() ? "the graphics are not ready" : reason);
    }

    // From here on, large blocks (decoded pictures, texture storage,
    // captured pages) are mapped on their own and handed back when freed;
    // opening the window, done once, keeps the library's faster default.
    // Left to itself, the C library raises this threshold after the first
    // such block is freed; from then on they come from the heaps, whose freed
    // space the process keeps: every page turn and capture left the game a
    // few megabytes larger, without bound, and each picture decoded ahead
    // stayed in its thread's heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    CSingletonBase::CreateScope("global");
    // Without its move table no foot can move: nothing to play.
    if (const std::string error = MoveTableError(); !error.empty())
        return Refuse("no move table: " + error);
    if (const std::string& reason = CStartup::Refused(); !reason.empty())
        return Refuse(reason);
    loading->Finish();

    CGame* game = CGame::Get();
    bool firstFrame = true;
    int frames = 0;
    while (app->PumpEvents())
    {
        if (!app->IsActive())
        {
            // Minimised: no clock advances and nothing is drawn, but a quit
            // is still seen.
            app->Sleep(CPlovikCommon::kInactiveSleepMs);
            continue;
        }
        const long long wallStart = s_timing ? SteadyUs() : 0;
        const long long cpuStart = s_timing ? CpuUs() : 0;
        game->Tick();
        game->DrawScope();
        if (s_timing)
        {
            if (firstFrame)
            {
                app->FlushDisplay();
                std::fprintf(stderr, "frogpond-timing: loop-frame %lld\n", WallMs());
            }
            ReportStartMilestones(app);
            std::fprintf(stderr, "frogpond-timing: frame %lld %lld\n", SteadyUs() - wallStart, CpuUs() - cpuStart);
            if (parts && ++frames % kPartReportFrames == 0)
                ReportParts();
        }
        if (firstFrame)
            CDecodeAhead::Close();
        firstFrame = false;
    }

    CDecodeAhead::Close();
    game->Shutdown();
    // Every device object goes while the context still exists.
    CResizes::BroadcastResize();
    CSingletonBase::DestroyScope("global");
    CSingletonBase::DestroyScope("nuke");
    return 0;
}
