// Texture files decoded on threads of their own while the start-up is busy
// building the game. The first frame draws a dozen textures no one has read
// yet; decoding their files took half of it, and the loading screen leaves
// the other cores idle. Only the start-up opens it: later textures come one
// at a time, and a decode that waits for no one is memory held.
#pragma once

#include "Core/RefPtr.h"

#include <string>

class CSurface;
class CTexture;

class CDecodeAhead
{
public:
    // Starts the threads; from now on Ask queues files.
    static void Open();
    // Lets the threads end the files under way, joins them, and drops every
    // decode no one took.
    static void Close();
    static bool IsOpen();
    // Waits until every file asked for so far has been read.
    static void WaitUntilDone();

    // Queues the file of an image texture that has not been read yet, once.
    // Only plain image files are read ahead: a compressed payload goes to the
    // GL as it is, which only the texture's own read decides.
    static void Ask(const CTexture& texture);

    // The decoded file of the texture `name`, when it was asked for: waits
    // while it is being decoded, and takes it off the queue when it was not
    // started yet. Null when it was not asked for, was not started, or did
    // not decode: the caller reads the file itself, and its read says why.
    static CRefPtr<CSurface> Take(const std::string& name);
};
