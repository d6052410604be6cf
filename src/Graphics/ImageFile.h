// What the image-file readers share: the description of a parsed or decoded
// image, the compressed formats the texture code knows with the byte size of
// one of their levels, the sane limits every header is checked against, and
// the PNG and JPEG decoders (stb_image, from memory).
#pragma once

#include "Core/Vector.h"

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Size, channels and (compressed data only) format and level count.
struct CImageInfo
{
    Vector2<int> size{0, 0};
    int channels = 0;
    int levels = 0;
    GLenum format = 0;
};

namespace ImageFile
{
// S3TC and PVRTC formats as the GL names them.
constexpr GLenum kDxt1 = 0x83F1;
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;
constexpr GLenum kPvrtcRgb4 = 0x8C00;
constexpr GLenum kPvrtcRgb2 = 0x8C01;
constexpr GLenum kPvrtcRgba4 = 0x8C02;
constexpr GLenum kPvrtcRgba2 = 0x8C03;

// No texture of ours comes near this; anything larger is a corrupt header,
// refused before a byte is allocated for it.
constexpr int kMaxSide = 8192;

bool IsDxt(GLenum format);
bool IsPvrtc(GLenum format);
// Bytes of one level of w x h pixels; 0 for a format that is neither.
size_t CompressedLevelBytes(GLenum format, int width, int height);

// One level of a compressed chain within its data.
struct CLevel
{
    int width = 0;
    int height = 0;
    size_t offset = 0;
    size_t bytes = 0;
};
// The levels, largest first, that `bytes` of data hold: at most `levels` (0
// counts as 1), never past one that is 1 x 1. `complete` is whether they reach
// 1 x 1: only such a chain may be filtered as mipmapped, whatever the shape
// of the first level.
std::vector<CLevel> CompressedChain(GLenum format, const Vector2<int>& size, size_t bytes, int levels, bool& complete);

// Decode the whole file into 8-bit pixels with the file's own channel count,
// rows top first; null when the data is not a valid file of that kind
// (wrong signature, truncated, corrupt, or beyond the limits). Free the
// result with FreePixels.
uint8_t* DecodePng(const uint8_t* data, size_t bytes, CImageInfo& info);
uint8_t* DecodeJpeg(const uint8_t* data, size_t bytes, CImageInfo& info);
// Allocation for decoded pixels that FreePixels releases; null when the size
// is out of range.
uint8_t* AllocatePixels(size_t bytes);
void FreePixels(uint8_t* pixels);
} // namespace ImageFile
