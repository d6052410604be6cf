// The one clock the engine reads: milliseconds of the application's frame time,
// read once at the start of each frame. The application object advances it from
// SDL; tests set it by hand, so every animation, fade and delay can be stepped.
#pragma once

#include <cstdint>

class CFrameClock
{
public:
    // Milliseconds of the current frame.
    static int64_t GetTicks() { return s_ticks; }
    static void SetTicks(int64_t ms) { s_ticks = ms; }
    static void Advance(int64_t ms) { s_ticks += ms; }

    // Frames begun so far (wraps); idle textures are judged by it.
    static uint32_t GetFrame() { return s_frame; }
    static void NextFrame() { ++s_frame; }
    static void SetFrame(uint32_t frame) { s_frame = frame; }

private:
    static inline int64_t s_ticks = 0;
    static inline uint32_t s_frame = 0;
};
