// CStartup: the last of the "global" singletons, which decides what the
// player sees first and brings back an interrupted game. Once every other
// service stands (the loading screen still up) it puts up the start pane
// (the rule "ui/startpane") and turns it away at once with the page flip,
// enters the front end and, when the preference "currentpuzzle" names a
// puzzle, enters the main game on it with its saved history. A first run
// names the first puzzle ("puzzle1000") while it is unsolved, and starts it
// afresh; a puzzle left in play, the first one too, comes back with its moves.
//
// A puzzle that cannot be loaded leaves the player in the front end: the main
// game is popped again, and the stored results are not touched. A front end
// whose grid offers no pad (its pond or the buttons' looks damaged) would
// leave the player no way to pick a puzzle: the game stops at once, with
// status 1 and one line, as it does without its rules.
//
// At shutdown, with no puzzle in play, the current puzzle and its history are
// forgotten; a puzzle in play keeps its own state.
#pragma once

#include "Core/Base.h"
#include "Core/Broadcasts.h"
#include "Core/Singleton.h"

#include <string>

class CStartup : public CBase, public CShutdown, public CSingleton<CStartup>
{
public:
    // The first puzzle, played on a first run.
    static constexpr const char* kFirstPuzzle = "puzzle1000";

    // Why the start could not go on ("no puzzle grid: ..."), empty when it
    // went on. The start-up stops short there, and main, once the "global"
    // scope stands, ends the game with that reason as its one line.
    static const std::string& Refused();

    CBase* Init() override;
    void OnShutdown() override;

    // The start-up sequence; Init runs it once.
    void Start();
};
