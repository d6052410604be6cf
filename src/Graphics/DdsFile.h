// DDS files: the header check that finds a DXT1, DXT3 or DXT5 payload for a
// compressed upload, and the software decoder of the first level for
// everything else: DXT data on GLs without S3TC (libsquish), uncompressed
// pixels described by masks (RGB, RGBA, grey, grey-alpha, alpha), and cube
// maps, whose six faces come out stacked top to bottom in file order.
#pragma once

#include "Graphics/ImageFile.h"

namespace DdsFile
{
// Checks the 128-byte header and that the first level lies within the file;
// fills size, channels (3 for DXT1, 4 otherwise), level count and format and
// returns the first level, or null.
const uint8_t* Parse(const uint8_t* data, size_t bytes, CImageInfo& info);
// Decodes the first level into new pixels with the file's channel count
// (alpha-only files give grey-alpha); null for a header or a pixel storage
// it does not know or a file too short for it. Free with ImageFile::FreePixels.
uint8_t* Decode(const uint8_t* data, size_t bytes, CImageInfo& info);
} // namespace DdsFile
