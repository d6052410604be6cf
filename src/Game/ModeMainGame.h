// CModeMainGame: the mode of a puzzle being played. Building it builds the
// scope "maingame" (puzzle, frog, hints and the rest); dropping it ends them.
#pragma once

#include "Core/Mode.h"

class CModeMainGame : public CMode
{
public:
    explicit CModeMainGame(const std::string& name) : CMode(name) {}
};
