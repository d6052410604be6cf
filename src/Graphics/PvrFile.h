// Legacy PVR files (52-byte header) holding PVRTC 2 or 4 bits-per-pixel data.
// There is no software decoder: a GL without PVRTC cannot use them.
#pragma once

#include "Graphics/ImageFile.h"

namespace PvrFile
{
constexpr size_t kHeaderBytes = 52;
// Checks the header and that the first level lies within the file; fills
// size, channels, level count and format and returns the first level, or null.
const uint8_t* Parse(const uint8_t* data, size_t bytes, CImageInfo& info);
} // namespace PvrFile
