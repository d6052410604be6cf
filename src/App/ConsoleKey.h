// CConsoleKey: until the game reads its key bindings, the one key that opens
// and closes the console: the key left of 1 (` and ~). It listens first among
// the "console" receivers, so the same key closes the console again while
// the console takes every other key, and it carries out the command
// "_console" that the key posts.
#pragma once

#include "Core/Control.h"
#include "Core/Base.h"
#include "Core/Singleton.h"

class CConsoleKey : public CBase, public CControl, public CSingleton<CConsoleKey>
{
public:
    // The platform's code of the key left of 1.
    static constexpr int kKey = 96;

    CConsoleKey();

    bool OnKey(const CControlEvent& e) override;
    bool OnCommand(const CControlEvent& e) override;
};
