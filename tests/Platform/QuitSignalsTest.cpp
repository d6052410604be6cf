// The signals that ask the game to end are heard as a quit, each in a child
// of its own: the handlers stay for the rest of a process.
#include "Platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

TEST(QuitSignalsDeathTest, EachSignalIsHeardAndTheProgramGoesOnToItsEnd)
{
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
        EXPECT_EXIT(
            {
                CQuitSignals::Catch();
                if (CQuitSignals::Heard())
                    std::_Exit(2);
                // A closed terminal's shell passes the hangup on: the second
                // one must not end the game while it saves.
                std::raise(signal);
                std::raise(signal);
                std::_Exit(CQuitSignals::Heard() ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << "signal " << signal;
}

// A game started under nohup keeps on when its terminal closes.
TEST(QuitSignalsDeathTest, AnIgnoredHangupStaysIgnored)
{
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            CQuitSignals::Catch();
            std::raise(SIGHUP);
            std::_Exit(CQuitSignals::Heard() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
