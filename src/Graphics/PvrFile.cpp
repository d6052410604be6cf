// Legacy PVR header check.
#include "Graphics/PvrFile.h"

namespace PvrFile
{
namespace
{
// Builds the value low byte first, so bytes 52, 0, 0, 0 read as 52 on any host and at any
// alignment. There is no bounds check: the caller must know that offset + 3 lies inside the data.
uint32_t Word(const uint8_t* data, size_t offset)
{
    return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
}
} // namespace

// info is written only after the last check, so a null return leaves the caller's copy as it was.
const uint8_t* Parse(const uint8_t* data, size_t bytes, CImageInfo& info)
{
    if (!data || bytes < kHeaderBytes || Word(data, 44) != 0x21525650)
        return nullptr;
    const uint8_t type = data[16];
    if (type != 24 && type != 25)
        return nullptr;
    if (Word(data, 24) != (type == 24 ? 2u : 4u))
        return nullptr;
    // The payload must start after the header and before the end of the file.
    const uint32_t headerSize = Word(data, 0);
    if (headerSize < kHeaderBytes || headerSize >= bytes)
        return nullptr;
    const uint32_t height = Word(data, 4);
    const uint32_t width = Word(data, 8);
    if (width < 1 || height < 1 || width > ImageFile::kMaxSide || height > ImageFile::kMaxSide)
        return nullptr;
    CImageInfo parsed;
    parsed.size = Vector2<int>(static_cast<int>(width), static_cast<int>(height));
    const uint32_t mips = Word(data, 12);
    // The field counts levels after the first: 0 gives 1 level, 31 gives 32. Larger values are
    // capped before the cast.
    parsed.levels = mips >= 32 ? 32 : static_cast<int>(mips) + 1;
    const bool alpha = Word(data, 40) != 0;
    parsed.channels = alpha ? 4 : 3;
    if (type == 24)
        parsed.format = alpha ? ImageFile::kPvrtcRgba2 : ImageFile::kPvrtcRgb2;
    else
        parsed.format = alpha ? ImageFile::kPvrtcRgba4 : ImageFile::kPvrtcRgb4;
    // headerSize is below bytes here, so the subtraction cannot wrap. Later levels are not
    // measured.
    if (ImageFile::CompressedLevelBytes(parsed.format, parsed.size.x, parsed.size.y) > bytes - headerSize)
        return nullptr;
    info = parsed;
    return data + headerSize;
}
} // namespace PvrFile
