// The pond's life on a stepped clock: the pond fixture (a real GL, an 8 by 8
// cell view, a throw-away install directory) with the main game's scope
// current, a seeded generator, the creatures' rules and white materials for
// their sprites, and the sounds they make heard instead of played.
#pragma once

#include "PondFixture.h"

#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/Rules.h"
#include "Pond/PondSound.h"

#include <algorithm>
#include <string>
#include <vector>

class CLifeFixture : public CPondFixture
{
protected:
    void SetUp() override
    {
        CPondFixture::SetUp();
        WriteSolid("white", 0xffffffff);
        WriteMaterials("<materials><white texture=\"white\" blend-src=\"src_alpha\" blend-dst=\"one_minus_src_alpha\" /><blob texture=\"white\" /><fly texture=\"white\" />"
                       "<tongue texture=\"white\" /><tongueshadow texture=\"white\" /></materials>");
        GlobalRandom().Seed(1234);
        sounds().clear();
        SetPondSoundPlayer([](const char* name) { sounds().push_back(name); });
        CFrameClock::SetTicks(1000);
        game = CGame::Get();
        game->PushMode("maingame");
        game->Tick();
    }
    void TearDown() override
    {
        game->PopMode();
        SetPondSoundPlayer(nullptr);
        CPondFixture::TearDown();
    }

    void WriteLifeRules(const std::string& elements)
    {
        install.Write("data/rules.xml", "<rules><interval animation=\"25\" />" + elements + "</rules>");
        CRules::Get()->Load();
    }

    // `ms` of the main game's clock in frames of 25 ms (the last shorter).
    void Step(int ms = 25)
    {
        for (int done = 0; done < ms; done += 25)
        {
            CFrameClock::Advance(std::min(25, ms - done));
            game->Tick();
        }
    }

    static std::vector<std::string>& sounds()
    {
        static std::vector<std::string> heard;
        return heard;
    }

    CGame* game = nullptr;
};
