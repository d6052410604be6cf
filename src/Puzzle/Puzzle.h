// CPuzzle: the puzzle being played. Its board of knobs, its start and goal
// stances, the history of stances reached with a redo list, the counters the
// score and the stored result need, and the reactions to the in-game
// commands. The skeleton commits every stance the player makes; the puzzle
// decides whether it is a new move, an undo or a redo, keeps the "back" and
// "redo" buttons in step and wins when the goal is reached. It saves the game
// in progress into the preferences and restores it.
//
// The puzzle's rules run without a display. What it drives on screen (score
// card, buttons, frog, fly, petals, pond, page flip, tutorial, replay,
// catalogue) it reaches through CPuzzleHooks, which the layers above fill in;
// an empty hook does nothing.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Puzzle/Pose.h"
#include "Puzzle/PuzzleHooks.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CSkeleton;

class CPuzzle : public CBase, public CControl, public CUpdate, public CShutdown, public CResizes,
                public CSingleton<CPuzzle>
{
public:
    // Board cells ordered by y, then x.
    struct CellOrder
    {
        bool operator()(const Vector2<int>& a, const Vector2<int>& b) const
        {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        }
    };

    struct CKnob
    {
        Vector2<float> position;
        uint8_t enabled = 1;
        // Set on the knobs under the goal and the start stances.
        uint8_t stanceMark = 0;
        uint8_t secondMark = 0;
        uint8_t thirdMark = 0;
    };
    using KnobMap = std::map<Vector2<int>, CKnob, CellOrder>;

    // Par when the document gives no solution.
    static constexpr int kDefaultPar = 15;
    static constexpr int kDefaultUnlocks = 5;
    static constexpr float kDefaultDifficulty = 0.5f;
    // Repeated "_abandon" commands within this time are swallowed.
    static constexpr int64_t kAbandonGuardMs = 2000;

    CPuzzle();
    ~CPuzzle() override;

    // Registers the receiver "puzzle" in the current scope.
    CBase* Init() override;

    // --- Loading -------------------------------------------------------
    // Loads the document "puzzle/" + name. True when it supplied a layout
    // with a knob, a start and a goal; otherwise the built-in layout is set
    // up, the reason goes to stderr in one line, ended by what the player
    // gets instead (`instead`: a caller that leaves the puzzle says so), and
    // the result is false.
    bool Load(const std::string& name, const std::string& instead = "playing the built-in layout");
    // The built-in layout: 31 knobs, a frog at the bottom, the goal at the top.
    void LoadFallback();
    // Everything a load replaces, emptied.
    void Clear();
    // The interface pane that shows a puzzle's information texts, picked on
    // the pond before it is played (data/ui/puzzle.xml); the command that
    // asks for it is "puzzleinfo".
    static constexpr const char* kInfoPane = "puzzle";
    // The information texts of a puzzle ("puz_title", "puz_par", "puz_best",
    // "puz_rating", "puz_pond", "puz_frogname", "puz_species") from its
    // document, without loading it.
    static void FillInfo(const std::string& name);
    // The dictionary text that rates a difficulty from 0 to 1.
    static std::string GetRatingText(float difficulty);
    static const char* GetRatingKey(float difficulty);

    // --- Board ---------------------------------------------------------
    // The first enabled knob, in map order, closer than "puzzle/closeenough".
    const CKnob* FindKnobNear(const Vector2<float>& point) const;
    // The knob on a cell, or null.
    const CKnob* FindKnob(const Vector2<int>& cell) const;
    // Each of the four cells holds an enabled knob.
    bool AllFeetOnKnobs(CPose pose) const;
    // Sets the stance mark of the knobs under the stance's cells.
    void MarkPoseKnobs(CPose pose);
    void ClearMarks();
    void SetGoal(CPose goal);
    const KnobMap& GetKnobs() const { return m_knobs; }
    // Raised whenever the knobs, their marks or the board change.
    uint32_t GetChangeCounter() const { return m_changeCounter; }
    // Raised each time the puzzle is cleared for a load: what was asked of
    // the puzzle before (a win's late reward) can tell it is another now.
    uint32_t GetLoadCounter() const { return m_loadCounter; }

    // --- Moves ---------------------------------------------------------
    // The last history stance (the start when the history is empty).
    CPose GetCurrentPose() const;
    // Whether the puzzle's rules allow stepping from one stance to the other:
    // exactly one foot moves, to a cell the move table lets it reach, into a
    // stance the table knows, with every foot on an enabled knob.
    bool IsLegalStep(CPose from, CPose to) const;
    // Snaps the skeleton's feet to their knobs and records the stance as a new
    // move, an undo or a redo. False, changing nothing, when a foot has no
    // enabled knob close enough or the stance is not one step from the
    // current one.
    bool CommitMove(CSkeleton& skeleton);
    // The same for a stance given directly (the feet already on their cells);
    // what CommitMove does once it has read the skeleton.
    bool CommitPose(CPose pose);
    CPose Undo();
    CPose Redo();
    void Rewind();
    void Win();
    void Reset();
    // Moves left, estimated from the feet that are not yet on the goal.
    int EstimateMovesLeft() const;
    bool IsSolved() const;

    // --- Saving --------------------------------------------------------
    // Lands a foot that was let go, then saves the game in progress.
    void SaveState();
    // Saves the game in progress: the history as it stands ("currenthistory")
    // and the puzzle it is of ("currentpuzzle"), or, once solved, the next
    // puzzle with no history. Every move, undo, redo, reset and start of a
    // puzzle saves it, so a crash, a kill or a lost display loses nothing
    // the player completed.
    void SaveProgress();
    // After a load: with 1 the saved history is taken from the preferences
    // when every stance of it checks out; otherwise the start alone.
    void Restore(int resume);
    void Begin();

    // --- Commands and views ----------------------------------------------
    bool OnCommand(const CControlEvent& e) override;
    bool OnMessage(const CControlEvent& e);
    void ShowInGameMenu();
    void ShowOverlay(int picture);
    void Relayout();

    // --- State read by the other parts -----------------------------------
    CPose GetStart() const { return m_start; }
    CPose GetGoal() const { return m_goal; }
    const std::vector<CPose>& GetHistory() const { return m_history; }
    const std::vector<CPose>& GetRedo() const { return m_redo; }
    const std::vector<CPose>& GetSolution() const { return m_solution; }
    size_t GetSolutionProgress() const { return m_solutionProgress; }
    void SetSolutionProgress(size_t progress) { m_solutionProgress = progress; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetInstructions() const { return m_instructions; }
    const std::string& GetPondTemplate() const { return m_pondTemplate; }
    const std::string& GetSpecies() const { return m_species; }
    int GetPar() const { return m_par; }
    float GetDifficulty() const { return m_difficulty; }
    int GetCategory() const { return m_category; }
    int GetUnlocks() const { return m_unlocks; }
    int GetUndoCount() const { return m_undoCount; }
    int GetHintsUsed() const { return m_hintsUsed; }
    void AddHintUsed() { ++m_hintsUsed; }
    float GetSeconds() const { return m_seconds; }
    int64_t GetStartTime() const { return m_startTime; }
    const Vector2<float>& GetPondOffset() const { return m_pondOffset; }
    // The board's view: the game's view rectangle (left, top, width, height)
    // with its origin moved by minus the pond offset; the board draws in it.
    Vector4<float> GetBoardView(const Vector4<float>& gameView) const
    {
        return Vector4<float>(gameView.x - m_pondOffset.x, gameView.y - m_pondOffset.y, gameView.z, gameView.w);
    }
    // The pond the puzzle is played on (made by the pond hook; null without one).
    CBase* GetPond() const { return m_pond.Get(); }

    // The frog's skeleton the puzzle places and reads. The frog hands over its
    // own; until one is given the puzzle keeps a skeleton of the species.
    CSkeleton* GetSkeleton();
    void SetSkeleton(CSkeleton* skeleton);

    static CPuzzleHooks& Hooks();

    // CUpdate: runs Begin once after each Restore.
    void Update(float seconds) override;
    // CShutdown.
    void OnShutdown() override { SaveState(); }
    // CResizes.
    void OnViewChanged() override { Relayout(); }

private:
    // Runs a hook when the layers above installed one.
    template <class F, class... A>
    static void Call(const F& hook, A&&... args)
    {
        if (hook)
            hook(std::forward<A>(args)...);
    }
    // The record half of a commit (a new move, an undo or a redo).
    void Record(CPose pose);
    // Undo without saving: one step of a reset.
    CPose StepBack();
    // Writes the game in progress into the preferences; see SaveProgress.
    void StoreProgress();
    void UpdateButtons();
    void UpdateScore();
    void SetPondOffset(const Vector2<float>& offset);
    void PlaceSkeleton(CPose pose);
    bool ReadSavedHistory(std::vector<CPose>& out) const;
    void MakePond();

    int m_category = 0;
    uint32_t m_changeCounter = 1;
    uint32_t m_loadCounter = 0;
    KnobMap m_knobs;
    CPose m_start;
    CPose m_goal;
    CRefPtr<CBase> m_pond;
    std::vector<CPose> m_history;
    std::vector<CPose> m_redo;
    std::vector<CPose> m_solution;
    size_t m_solutionProgress = 0;
    std::string m_name;
    std::string m_title;
    int m_par = 0;
    float m_difficulty = kDefaultDifficulty;
    int64_t m_startTime = 0;
    float m_seconds = 0.0f;
    int m_undoCount = 0;
    int m_hintsUsed = 0;
    std::string m_instructions;
    std::string m_pondTemplate = "fallback";
    std::string m_species = "green";
    Vector2<float> m_pondOffset;
    int m_unlocks = 0;
    int64_t m_lastAbandon = -kAbandonGuardMs;
    CRefPtr<CSkeleton> m_skeleton;
};
