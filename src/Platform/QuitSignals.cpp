// The signals that ask the game to end, turned into a flag.
#include "Platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace
{
volatile std::sig_atomic_t s_heard = 0;

void OnQuitSignal(int)
{
    // Nothing else: a handler may only do what is safe at any point of the
    // program, and the frame it interrupted may hold any lock. The handler
    // stays in place for the next one: a closed terminal's shell passes on
    // the hangup the game heard from the terminal itself, and that second
    // one must not end the game in the middle of its saving.
    s_heard = 1;
}
} // namespace

void CQuitSignals::Catch()
{
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
    {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction quit = {};
        quit.sa_handler = &OnQuitSignal;
        sigemptyset(&quit.sa_mask);
        // A read or a wait the signal interrupts goes on.
        quit.sa_flags = SA_RESTART;
        sigaction(signal, &quit, nullptr);
    }
}

bool CQuitSignals::Heard()
{
    return s_heard != 0;
}
