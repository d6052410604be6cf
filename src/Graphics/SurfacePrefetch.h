// Decodes texture files on worker threads while the loading screen shows.
// The first frames of the game bind a dozen pictures that were only named
// during loading; decoding them there, one after another, held the first
// frame back by the sum of their decode times. Names asked for while the
// prefetch is open are read and decoded in the background; the texture that
// is realised later takes the decoded surface instead of reading the file.
//
// Only pictures decoded to pixels are taken this way: a name with a DDS or
// PVR file, a file that cannot be read or decoded, and a name whose decode
// had not begun when it was wanted are read on the spot as before, so what a
// texture shows and what a broken file says never depend on the prefetch.
// Decoded surfaces nobody took are dropped by DropUnclaimed.
#pragma once

#include "Core/RefPtr.h"

#include <cstddef>
#include <string>

class CSurface;

class CSurfacePrefetch
{
public:
    // While open, Request queues names; closing lets the workers finish the
    // queue and end.
    static void Open();
    static void Close();
    static bool IsOpen();

    // Queues the texture file of that name (as CSurface::Load names it) for
    // decoding. Does nothing while closed or for a name already asked for.
    static void Request(const std::string& name);

    // The decoded surface of that name, waiting for a decode under way. Null
    // when there is nothing to take (never asked for, not begun, or nothing
    // the workers could use): the caller then reads the file itself.
    static CRefPtr<CSurface> Take(const std::string& name);

    // Frees every decoded surface that was not taken, and cancels what has
    // not begun.
    static void DropUnclaimed();

    // Decoded surfaces waiting to be taken, and names still queued.
    static size_t CountWaiting();
    // Waits until nothing is queued or being decoded.
    static void WaitIdle();
};
