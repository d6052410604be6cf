// DDS header check and software decoding of DXT1, DXT3 and DXT5.
#include "Graphics/DdsFile.h"

#include <squish.h>

#include <cstring>
#include <vector>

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

namespace
{
constexpr uint32_t kPixelAlpha = 0x1;      // the masks hold alpha too
constexpr uint32_t kPixelAlphaOnly = 0x2;  // nothing but alpha
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kCubeMap = 0x200;
constexpr uint32_t kAllFaces = 0xFC00;     // +X, -X, +Y, -Y, +Z, -Z
constexpr int kFaces = 6;

// One channel of an uncompressed pixel by its mask, widened to 8 bits.
struct CChannel
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t most = 0; // the mask's value range, 0 without a mask

    explicit CChannel(uint32_t m) : mask(m)
    {
        if (!mask)
            return;
        while (!((mask >> shift) & 1u))
            ++shift;
        most = mask >> shift;
    }

    uint8_t Read(uint32_t pixel, uint8_t absent) const
    {
        if (!most)
            return absent;
        const uint64_t value = (pixel & mask) >> shift;
        return static_cast<uint8_t>(value * 255u / most);
    }
};

// How the level-0 image of one face is stored.
struct CLayout
{
    GLenum compressed = 0;  // a DXT format, or 0 for masked pixels
    int pixelBytes = 0;     // uncompressed only
    int channels = 0;
    bool alphaOnly = false;
};

size_t LevelBytes(const CLayout& layout, int width, int height)
{
    if (layout.compressed)
        return ImageFile::CompressedLevelBytes(layout.compressed, width, height);
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layout.pixelBytes);
}

// Bytes of one face: its levels, largest first, down to 1 x 1 at most.
size_t FaceBytes(const CLayout& layout, int width, int height, int levels)
{
    size_t total = 0;
    for (int level = 0; level < levels; ++level)
    {
        total += LevelBytes(layout, width, height);
        if (width == 1 && height == 1)
            break;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return total;
}

// Masked pixels of one face into rows of `channels` bytes.
void DecodeMasked(const uint8_t* in, const CLayout& layout, const uint8_t* header, size_t pixels, uint8_t* out)
{
    const CChannel red(Word(header, 92)), green(Word(header, 96)), blue(Word(header, 100)), alpha(Word(header, 104));
    for (size_t i = 0; i < pixels; ++i, in += layout.pixelBytes)
    {
        uint32_t pixel = 0;
        for (int b = 0; b < layout.pixelBytes; ++b)
            pixel |= uint32_t(in[b]) << (8 * b);
        uint8_t* texel = out + i * static_cast<size_t>(layout.channels);
        if (layout.alphaOnly)
        {
            texel[0] = 255;
            texel[1] = alpha.Read(pixel, 255);
            continue;
        }
        switch (layout.channels)
        {
        case 1: texel[0] = red.Read(pixel, 0); break;
        case 2: texel[0] = red.Read(pixel, 0); texel[1] = alpha.Read(pixel, 255); break;
        case 3: texel[0] = red.Read(pixel, 0); texel[1] = green.Read(pixel, 0); texel[2] = blue.Read(pixel, 0); break;
        default:
            texel[0] = red.Read(pixel, 0);
            texel[1] = green.Read(pixel, 0);
            texel[2] = blue.Read(pixel, 0);
            texel[3] = alpha.Read(pixel, 255);
            break;
        }
    }
}

// The storage of the file's pixels, or false for one this decoder cannot read.
bool ReadLayout(const uint8_t* data, CLayout& layout)
{
    const uint32_t flags = Word(data, 80);
    if (flags & kPixelFourCC)
    {
        switch (Word(data, 84))
        {
        case FourCC('D', 'X', 'T', '1'): layout.compressed = ImageFile::kDxt1; layout.channels = 3; return true;
        case FourCC('D', 'X', 'T', '3'): layout.compressed = ImageFile::kDxt3; layout.channels = 4; return true;
        case FourCC('D', 'X', 'T', '5'): layout.compressed = ImageFile::kDxt5; layout.channels = 4; return true;
        default: return false;
        }
    }
    const uint32_t bits = Word(data, 88);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    layout.pixelBytes = static_cast<int>(bits / 8);
    const bool alpha = (flags & kPixelAlpha) && Word(data, 104) != 0;
    if (flags & kPixelRgb)
        layout.channels = alpha ? 4 : 3;
    else if (flags & kPixelLuminance)
        layout.channels = alpha ? 2 : 1;
    else if ((flags & kPixelAlphaOnly) && Word(data, 104) != 0)
    {
        layout.channels = 2;
        layout.alphaOnly = true;
    }
    else
    {
        return false;
    }
    return true;
}
} // namespace

uint8_t* Decode(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    // The same header checks as the compressed path, but any pixel storage
    // this decoder knows (DXT or masked pixels) and cube maps: a cube map
    // decodes into its six faces stacked top to bottom in file order.
    if (!data || bytes < kHeaderBytes || Word(data, 0) != FourCC('D', 'D', 'S', ' '))
        return nullptr;
    if (Word(data, 4) != 124 || (Word(data, 8) & 0x1007) != 0x1007 || Word(data, 76) != 32 ||
        !(Word(data, 108) & 0x1000))
        return nullptr;
    CLayout layout;
    if (!ReadLayout(data, layout))
        return nullptr;
    const uint32_t caps2 = Word(data, 112);
    const bool cube = (caps2 & kCubeMap) != 0;
    if (cube && (caps2 & kAllFaces) != kAllFaces)
        return nullptr;
    const int faces = cube ? kFaces : 1;
    const uint32_t width = Word(data, 16);
    const uint32_t height = Word(data, 12);
    if (width < 1 || height < 1 || width > ImageFile::kMaxSide || height > static_cast<uint32_t>(ImageFile::kMaxSide / faces))
        return nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const uint32_t storedLevels = Word(data, 28);
    const int levels = storedLevels < 1 ? 1 : storedLevels > 32 ? 32 : static_cast<int>(storedLevels);

    // Every face's first level must lie within the file; the levels of the
    // other faces only move the next face along.
    const size_t faceBytes = cube ? FaceBytes(layout, w, h, levels) : 0;
    const size_t levelBytes = LevelBytes(layout, w, h);
    if ((bytes - kHeaderBytes) < faceBytes * static_cast<size_t>(faces - 1) + levelBytes)
        return nullptr;

    const size_t facePixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    uint8_t* out = ImageFile::AllocatePixels(facePixels * static_cast<size_t>(faces) * 4);
    if (!out)
        return nullptr;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* in = data + kHeaderBytes + faceBytes * static_cast<size_t>(face);
        uint8_t* target = out + facePixels * static_cast<size_t>(face) * static_cast<size_t>(layout.channels);
        if (!layout.compressed)
        {
            DecodeMasked(in, layout, data, facePixels, target);
            continue;
        }
        // The DXT decoder writes RGBA; faces are packed as they are done, so
        // an RGB face is packed in place once decoded.
        std::vector<uint8_t> rgba(facePixels * 4);
        const int flags = layout.compressed == ImageFile::kDxt1   ? squish::kDxt1
                          : layout.compressed == ImageFile::kDxt3 ? squish::kDxt3
                                                                  : squish::kDxt5;
        squish::DecompressImage(rgba.data(), w, h, in, flags);
        const size_t channels = static_cast<size_t>(layout.channels);
        for (size_t i = 0; i < facePixels; ++i)
            std::memcpy(target + i * channels, rgba.data() + i * 4, channels);
    }
    info = CImageInfo();
    info.size = Vector2<int>(w, h * faces);
    info.channels = layout.channels;
    return out;
}
} // namespace DdsFile
