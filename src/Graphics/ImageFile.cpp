// Compressed level sizes, header limits, and PNG and JPEG decoding through
// stb_image.
#include "Graphics/ImageFile.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace ImageFile
{
bool IsDxt(GLenum format)
{
    return format >= kDxt1 && format <= kDxt5;
}

bool IsPvrtc(GLenum format)
{
    return format >= kPvrtcRgb4 && format <= kPvrtcRgba2;
}

size_t CompressedLevelBytes(GLenum format, int width, int height)
{
    const size_t w = static_cast<size_t>(std::max(width, 1));
    const size_t h = static_cast<size_t>(std::max(height, 1));
    switch (format)
    {
    case kDxt1: return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case kDxt3:
    case kDxt5: return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    case kPvrtcRgb4:
    case kPvrtcRgba4: return (std::max<size_t>(w, 8) * std::max<size_t>(h, 8) * 4 + 7) / 8;
    case kPvrtcRgb2:
    case kPvrtcRgba2: return (std::max<size_t>(w, 16) * std::max<size_t>(h, 8) * 2 + 7) / 8;
    default: return 0;
    }
}

std::vector<CLevel> CompressedChain(GLenum format, const Vector2<int>& size, size_t bytes, int levels, bool& complete)
{
    std::vector<CLevel> chain;
    complete = false;
    const int count = levels > 0 ? levels : 1;
    CLevel level;
    level.width = size.x;
    level.height = size.y;
    if (level.width < 1 || level.height < 1)
        return chain;
    for (int i = 0; i < count; ++i)
    {
        level.bytes = CompressedLevelBytes(format, level.width, level.height);
        if (level.bytes == 0 || level.bytes > bytes - level.offset)
            break;
        chain.push_back(level);
        if (level.width == 1 && level.height == 1)
        {
            complete = true;
            break;
        }
        level.offset += level.bytes;
        level.width = level.width > 1 ? level.width / 2 : 1;
        level.height = level.height > 1 ? level.height / 2 : 1;
    }
    return chain;
}

namespace
{
bool FitsLimits(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// stb_image decodes whatever it recognises; the signature is checked first so
// that each reader takes only its own kind, and the header's size is checked
// before the decoder allocates anything.
uint8_t* Decode(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    if (bytes > static_cast<size_t>(INT32_MAX))
        return nullptr;
    const int length = static_cast<int>(bytes);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !FitsLimits(width, height) ||
        channels < 1 || channels > 4)
        return nullptr;
    uint8_t* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 0);
    if (!pixels)
        return nullptr;
    if (!FitsLimits(width, height) || channels < 1 || channels > 4)
    {
        stbi_image_free(pixels);
        return nullptr;
    }
    info = CImageInfo();
    info.size = Vector2<int>(width, height);
    info.channels = channels;
    return pixels;
}
} // namespace

uint8_t* DecodePng(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || bytes < sizeof kSignature + 12 || !std::equal(kSignature, kSignature + 8, data))
        return nullptr;
    // The decoder stops at the last image chunk and never looks for the end
    // chunk, so a file cut after its pixels would pass: the whole end chunk
    // (empty, so its checksum is fixed) must be there.
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    bool ended = false;
    for (size_t at = bytes - sizeof kEnd; at > sizeof kSignature && !ended; --at)
        ended = std::equal(kEnd, kEnd + sizeof kEnd, data + at);
    if (!ended)
        return nullptr;
    // The decoder takes a chunk's length on trust and allocates it before
    // reading, so a few corrupt bytes could ask for hundreds of megabytes:
    // every chunk up to the end chunk must lie within the file.
    for (size_t at = sizeof kSignature;;)
    {
        if (bytes - at < 12)
            return nullptr;
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
        if (length > bytes - at - 12)
            return nullptr;
        if (std::equal(kEnd + 4, kEnd + 8, data + at + 4))
            break;
        at += 12 + length;
    }
    return Decode(data, bytes, info);
}

uint8_t* DecodeJpeg(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    if (!data || bytes < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return nullptr;
    // The decoder fills a cut-off scan with grey and reports success, so a
    // truncated file is recognised by its missing end-of-image marker, which
    // must follow the last start-of-scan.
    size_t end = bytes;
    while (end > 2 && !(data[end - 2] == 0xFF && data[end - 1] == 0xD9))
        --end;
    if (end <= 2)
        return nullptr;
    bool scanBefore = false;
    for (size_t i = 2; i + 1 < end - 2 && !scanBefore; ++i)
        scanBefore = data[i] == 0xFF && data[i + 1] == 0xDA;
    if (!scanBefore)
        return nullptr;
    return Decode(data, bytes, info);
}

uint8_t* AllocatePixels(size_t bytes)
{
    const size_t limit = static_cast<size_t>(kMaxSide) * kMaxSide * 4;
    if (bytes == 0 || bytes > limit)
        return nullptr;
    return static_cast<uint8_t*>(std::malloc(bytes));
}

void FreePixels(uint8_t* pixels)
{
    // stb_image allocates with malloc, as AllocatePixels does.
    stbi_image_free(pixels);
}
} // namespace ImageFile
