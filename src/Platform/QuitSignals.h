// The signals by which the system asks the game to end: SIGHUP when the
// terminal it was started from closes, SIGINT for ^C in that terminal,
// SIGTERM from kill or a session that ends. Each is heard as a quit, like a
// window closed, so the game in progress and the settings are saved and
// the game ends with status 0. Only a flag is set in the handler; the
// application object reads it between frames.
#pragma once

class CQuitSignals
{
public:
    // Catches the three where the program was left their default: one that
    // is ignored (a game started under nohup, or in the background of a
    // shell that ignores them) stays so, and one another handler has stays
    // its. Called before SDL starts, whose own handler of SIGINT and SIGTERM
    // then stands aside: it queues its quit from inside the handler, which
    // is not safe there.
    static void Catch();
    // One of them has come since Catch.
    static bool Heard();
};
