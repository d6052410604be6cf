// Fuzz target of the image readers: arbitrary bytes through the DDS and PVR
// header checks, the DXT software decoder, the PNG and JPEG decoders and the
// surface that keeps or decodes them (with and without the GL's compressed
// formats), and once as a texture file found by name.
#include "FuzzTarget.h"

#include "Graphics/DdsFile.h"
#include "Graphics/PvrFile.h"
#include "Graphics/Surface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
// Every decoded pixel can be read: corners and centre.
void Probe(const CSurface& surface)
{
    const Vector2<int> size = surface.GetSize();
    if (surface.HasPixels() && !surface.IsCompressed() && (size.x <= 0 || size.y <= 0))
        std::abort();
    const int xs[] = {-1, 0, size.x / 2, size.x - 1, size.x};
    const int ys[] = {-1, 0, size.y / 2, size.y - 1, size.y};
    for (int x : xs)
        for (int y : ys)
            surface.GetPixel(x, y);
}

void Check(const CImageInfo& info, const uint8_t* first, const uint8_t* data, size_t size)
{
    if (!first)
        return;
    if (first < data || first > data + size || info.size.x <= 0 || info.size.y <= 0)
        std::abort();
    const size_t level = ImageFile::CompressedLevelBytes(info.format, info.size.x, info.size.y);
    if (static_cast<size_t>(data + size - first) < level)
        std::abort(); // the first level must lie within the file
    bool complete = false;
    for (const ImageFile::CLevel& l : ImageFile::CompressedChain(info.format, info.size, data + size - first, info.levels, complete))
        if (l.offset + l.bytes > static_cast<size_t>(data + size - first))
            std::abort();
}

// The extension the file would carry, from its signature.
const char* Extension(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return "dds";
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0)
        return "png";
    if (size >= 48 && std::memcmp(data + 44, "PVR!", 4) == 0)
        return "pvr";
    return "jpg";
}
} // namespace

FROG_FUZZ_TARGET(Image)
{
    CImageInfo info;
    Check(info, DdsFile::Parse(data, size, info), data, size);
    info = CImageInfo();
    Check(info, PvrFile::Parse(data, size, info), data, size);
    info = CImageInfo();
    ImageFile::FreePixels(DdsFile::Decode(data, size, info));

    const std::string& dir = Fuzz::UseScratchInstall();
    for (int capable = 0; capable < 2; ++capable)
    {
        CSurface::OverrideCapabilities(capable, capable);
        for (bool keep : {false, true})
        {
            CRefPtr<CSurface> surface = CSurface::Load("fuzz-none", keep);
            surface->LoadPng(data, size);
            Probe(*surface);
            surface->LoadJpeg(data, size);
            Probe(*surface);
            surface->LoadDds(data, size);
            Probe(*surface);
            surface->LoadPvr(data, size);
            Probe(*surface);
        }
    }

    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/textures", ignored);
    const std::string name = std::string("fuzz.") + Extension(data, size);
    const std::string path = Fuzz::WriteFile(dir + "data/textures/" + name, data, size);
    if (!path.empty())
    {
        CSurface::OverrideCapabilities(0, 0);
        Probe(*CSurface::Load(name, true));
        std::remove(path.c_str());
    }
    CSurface::OverrideCapabilities(-1, -1);
    return 0;
}
