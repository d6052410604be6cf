// DDS files holding DXT1, DXT3 or DXT5 data: the header check that finds the
// compressed payload for a compressed upload, and the software decoder of the
// first level (libsquish) for GLs without S3TC. Cube maps are not supported.
#pragma once

#include "Graphics/ImageFile.h"

namespace DdsFile
{
// Checks the 128-byte header and that the first level lies within the file;
// fills size, channels (3 for DXT1, 4 otherwise), level count and format and
// returns the first level, or null.
const uint8_t* Parse(const uint8_t* data, size_t bytes, CImageInfo& info);
// Decodes the first level into new pixels with the file's channel count;
// null when the header check fails. Free with ImageFile::FreePixels.
uint8_t* Decode(const uint8_t* data, size_t bytes, CImageInfo& info);
} // namespace DdsFile
