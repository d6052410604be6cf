// What the puzzle drives beyond its own rules: the score card, the buttons,
// the frog, the fly, the petals, the pond, the page flip, the tutorial, the
// replay and the catalogue. Those live in other parts (some above the
// display-free layer), so each registers its reactions here; a hook left
// empty does nothing, which is also how the rules are tested alone.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

#include "Puzzle/Pose.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CPuzzleResult
{
    int moves = 0;
    float score = 0.0f;
    float seconds = 0.0f;
    int undos = 0;
    int hints = 0;
};

// An emboss point handed to the page flip: screen position, radius, height.
struct CEmbossPoint
{
    Vector2<float> position;
    float radius = 0.0f;
    Vector2<float> direction;
    float height = 0.0f;
};

class CXmlNode;
struct CFingerLook;
struct CReplayLook;

struct CPuzzleHooks
{
    // A button position from the rules in screen pixels, counted from the
    // picture's edges (as the `pictureRect` hook gives them, else the whole
    // screen): a negative coordinate counts from the right or bottom edge.
    // Letterbox bars are not the picture: a button placed in one would sit
    // on black, or off a window wider than the picture.
    Vector2<float> ScreenCorner(const Vector2<float>& position) const
    {
        Vector4<float> picture;
        if (pictureRect)
            picture = pictureRect();
        else if (viewSize)
        {
            const Vector2<float> size = viewSize();
            picture = Vector4<float>(0.0f, 0.0f, size.x, size.y);
        }
        else
            return position;
        return Vector2<float>(picture.x + (position.x < 0.0f ? picture.z + position.x : position.x),
                              picture.y + (position.y < 0.0f ? picture.w + position.y : position.y));
    }

    // Score card: recompute, take the default score, read the current score.
    std::function<void()> updateScore;
    std::function<void()> defaultScore;
    std::function<float()> currentScore;
    // The enable flag of a button action ("back", "redo").
    std::function<void(const char* action, bool enabled)> setActionEnabled;

    // The frog: load a species (true when the frog took it and set the
    // puzzle's skeleton), throw or cancel the tongue.
    std::function<bool(const std::string& species)> loadSpecies;
    std::function<void()> throwTongue;
    std::function<void()> cancelTongue;
    // The fly back home, or outside the view.
    std::function<void()> resetFly;
    std::function<void()> placeFlyOffscreen;
    // Drops a held foot (the skeleton's dragging).
    std::function<void()> dropFoot;
    // The "splash" effect started at a board point.
    std::function<void(const Vector2<float>& at)> splash;

    // Catalogue: store a result, the name after a puzzle (empty after the
    // last), how many puzzles there are, a win's delayed reward.
    std::function<void(const std::string& name, const CPuzzleResult& result, int unlocks)> recordResult;
    std::function<std::string(const std::string& name)> nameAfter;
    std::function<int()> puzzleCount;
    std::function<void()> winReward;
    // The stored move count of a puzzle (0 when unsolved).
    std::function<int(const std::string& name)> recordMoves;

    // The pond of a template (the puzzle holds the counted reference); the
    // pond re-lays its layers after the offset moved; its music plays.
    std::function<CRefPtr<CBase>(const std::string& templateName)> createPond;
    std::function<void(CBase* pond)> relayPond;
    std::function<void(CBase* pond)> playPondMusic;
    // The board transform from the pond offset.
    std::function<void(const Vector2<float>& pondOffset)> relayout;

    // Tutorial, replay and petals.
    std::function<void(const std::string& document)> startInstructions;
    std::function<void()> dropInstructions;
    std::function<void()> stopReplay;
    std::function<void()> stopPetalGun;
    // The rating text floating over the board.
    std::function<void(const std::string& text)> showRating;

    // Whether the page flip turns to a pane: it does, another flip is still
    // turning, or the pane's document cannot be shown (CDivPane::IsUsable).
    enum class FlipStart
    {
        Shown,
        Busy,
        Unusable,
    };
    // The page flip: open a pane (saying whether it shows), give it a callback
    // loading a puzzle when it ends, switch its elements, end it, hand it
    // emboss points, and ask whether a pane is current. The pane is rebuilt
    // and its daisy reset by `resetPane`.
    std::function<FlipStart(const std::string& pane)> startFlip;
    std::function<void(const std::string& puzzle)> setFlipLoader;
    std::function<void(const std::string& element, bool on)> setFlipElement;
    std::function<void()> finishFlip;
    std::function<void(int picture, const std::vector<CEmbossPoint>& points)> setFlipVertices;
    std::function<bool()> hasFlipPane;
    // Whether a flip is turning or shows its pane: the tutorial stands still
    // behind it.
    std::function<bool()> flipRunning;
    std::function<void()> resetPane;
    // The emboss points of everything on screen for one picture.
    std::function<void(std::vector<CEmbossPoint>& out)> gatherEmboss;

    // --- The screen side of the hints, the tutorial and the replay ---------
    // A point of the current view in screen pixels.
    std::function<Vector2<float>(const Vector2<float>& view)> viewToScreen;
    // The hints: render the ghost of a stance into the hint picture, draw
    // that picture over the board, draw the button at an alpha that may
    // exceed 1 (one pass per whole unit).
    std::function<void(CPose stance)> renderHint;
    std::function<void()> drawHintGhost;
    std::function<void(const Vector2<float>& position, float alpha)> drawHintButton;

    // The real pointer: blocked or given back by one holder (the pointer
    // stays blocked while any holder keeps it), the buttons the game believes
    // held, one button set, the position moved (screen pixels).
    std::function<void(const void* holder, bool blocked)> blockPointer;
    std::function<uint8_t()> pointerButtons;
    std::function<void(uint8_t mask, bool on)> setPointerButtons;
    std::function<void(const Vector2<float>& screen)> setPointerPosition;

    // Panes made from a markup element: opened (null when none could be
    // made), told to close with their out transition, asked whether they
    // still move and how far their transition is, and drawn.
    std::function<CRefPtr<CBase>(CXmlNode* element)> openPane;
    std::function<void(CBase* pane)> closePane;
    std::function<bool(CBase* pane)> paneAnimating;
    // True when the pane would draw the same picture again.
    std::function<bool(CBase* pane)> paneSettled;
    std::function<float(CBase* pane)> paneProgress;
    std::function<void(CBase* pane)> drawPane;
    // The blur behind the tutorial: made, then blurred by an amount reached
    // over a period in seconds.
    std::function<CRefPtr<CBase>()> createImposter;
    std::function<void(CBase* imposter, float amount, float seconds)> setBlur;
    // The demonstration finger and its shadow.
    std::function<void(const CFingerLook& finger)> drawFinger;

    // A sound by name.
    std::function<void(const char* sound)> playSound;
    // The replay's picture: asked of the petals' impostor (false when there
    // is no impostor to take it), whether it has arrived, and let go.
    std::function<bool()> captureReplay;
    std::function<bool()> replayPictureReady;
    std::function<void()> releaseReplayPicture;
    // The replay's wipe, edges and button; the screen border.
    std::function<void(const CReplayLook& look)> drawReplay;
    std::function<void()> drawBorder;
    // The size of the screen as the game sees it, and the default view's
    // width in pixels.
    std::function<Vector2<float>()> viewSize;
    // The part of that screen the scene is drawn in, letterbox bars left
    // out: left, top, width and height in pixels.
    std::function<Vector4<float>()> pictureRect;
    // Shows or hides the pond's layer "overlay"; false when there is none.
    std::function<bool(bool shown)> showOverlayLayer;
};
