// DDS header check and software decoding of DXT1, DXT3 and DXT5.
#include "Graphics/DdsFile.h"

#include <squish.h>

#include <cstring>

namespace DdsFile
{
namespace
{
constexpr size_t kHeaderBytes = 128;

uint32_t Word(const uint8_t* data, size_t offset)
{
    return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
} // namespace

const uint8_t* Parse(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    if (!data || bytes < kHeaderBytes || Word(data, 0) != FourCC('D', 'D', 'S', ' '))
        return nullptr;
    if (Word(data, 4) != 124 || !(Word(data, 80) & 0x4) || (Word(data, 8) & 0x1007) != 0x1007 ||
        Word(data, 76) != 32 || !(Word(data, 108) & 0x1000))
        return nullptr;
    CImageInfo parsed;
    switch (Word(data, 84))
    {
    case FourCC('D', 'X', 'T', '1'): parsed.format = ImageFile::kDxt1; parsed.channels = 3; break;
    case FourCC('D', 'X', 'T', '3'): parsed.format = ImageFile::kDxt3; parsed.channels = 4; break;
    case FourCC('D', 'X', 'T', '5'): parsed.format = ImageFile::kDxt5; parsed.channels = 4; break;
    default: return nullptr;
    }
    if (Word(data, 112) & 0x200)
        return nullptr;
    const uint32_t width = Word(data, 16);
    const uint32_t height = Word(data, 12);
    if (width < 1 || height < 1 || width > ImageFile::kMaxSide || height > ImageFile::kMaxSide)
        return nullptr;
    parsed.size = Vector2<int>(static_cast<int>(width), static_cast<int>(height));
    // More levels than reach 1 x 1 cannot be real; the upload stops there anyway.
    const uint32_t levels = Word(data, 28);
    parsed.levels = levels > 32 ? 32 : static_cast<int>(levels);
    if (ImageFile::CompressedLevelBytes(parsed.format, parsed.size.x, parsed.size.y) > bytes - kHeaderBytes)
        return nullptr;
    info = parsed;
    return data + kHeaderBytes;
}

uint8_t* Decode(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    CImageInfo parsed;
    const uint8_t* blocks = Parse(data, bytes, parsed);
    if (!blocks)
        return nullptr;
    const size_t pixelCount = static_cast<size_t>(parsed.size.x) * static_cast<size_t>(parsed.size.y);
    uint8_t* rgba = ImageFile::AllocatePixels(pixelCount * 4);
    if (!rgba)
        return nullptr;
    const int flags = parsed.format == ImageFile::kDxt1 ? squish::kDxt1
                      : parsed.format == ImageFile::kDxt3 ? squish::kDxt3
                                                          : squish::kDxt5;
    squish::DecompressImage(rgba, parsed.size.x, parsed.size.y, blocks, flags);
    if (parsed.channels == 3)
    {
        // DXT1 is taken as RGB: pack the rows in place, dropping alpha.
        for (size_t i = 0; i < pixelCount; ++i)
            std::memmove(rgba + i * 3, rgba + i * 4, 3);
    }
    parsed.levels = 0;
    parsed.format = 0;
    info = parsed;
    return rgba;
}
} // namespace DdsFile
