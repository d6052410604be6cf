// CStartup: the last of the "global" singletons. Once everything else stands
// it puts the front end at the bottom of the mode stack and, when the
// preference "currentpuzzle" names a puzzle ("puzzle1000" the first time),
// goes straight into play on it with the history saved in "currenthistory"
// (into the first puzzle when none is current, until the front end offers a
// choice).
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"

class CStartup : public CBase, public CSingleton<CStartup>
{
public:
    CBase* Init() override;
};
