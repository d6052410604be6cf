// Reading texture files by name and handing their data to a texture.
#include "Graphics/Surface.h"

#include "Core/FileStream.h"
#include "Core/FileSystem.h"
#include "Graphics/DdsFile.h"
#include "Graphics/OpenGL.h"
#include "Graphics/PvrFile.h"
#include "Graphics/Texture.h"

#include <cstring>

// Returns a surface even when no file could be read; it then has no pixels and m_loadError says
// why.
CRefPtr<CSurface> CSurface::Load(const std::string& name, bool keepCompressed)
{
    CRefPtr<CSurface> surface = CRefPtr<CSurface>::Adopt(new CSurface);
    surface->m_name = name;
    surface->m_wantCompressed = keepCompressed ? 1 : 0;
    surface->LoadFile(name);
    return surface;
}

// Sets m_imageKindsOnly before loading, which makes LoadFile pass over dds and pvr and try only
// png and jpg.
CRefPtr<CSurface> CSurface::LoadImageFile(const std::string& name)
{
    CRefPtr<CSurface> surface = CRefPtr<CSurface>::Adopt(new CSurface);
    surface->m_name = name;
    surface->m_imageKindsOnly = 1;
    surface->LoadFile(name);
    return surface;
}

CSurface::~CSurface()
{
    DropData();
}

// A negative override leaves the answer to the GL, 0 forces no, and any other value forces yes.
bool CSurface::HasS3tc()
{
    return s_s3tcOverride >= 0 ? s_s3tcOverride != 0 : COpenGL::HasS3tc();
}

bool CSurface::HasPvrtc()
{
    return s_pvrtcOverride >= 0 ? s_pvrtcOverride != 0 : COpenGL::HasPvrtc();
}

// The overrides are shared by all surfaces. For example, (0, -1) switches S3TC off and leaves
// PVRTC to the GL.
void CSurface::OverrideCapabilities(int s3tc, int pvrtc)
{
    s_s3tcOverride = s3tc;
    s_pvrtcOverride = pvrtc;
}

// One channel, and any count not listed, is treated as luminance.
GLenum CSurface::PixelFormat(int channels)
{
    switch (channels)
    {
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return GL_LUMINANCE;
    }
}

// Returns false with `why` untouched when the name has another extension or the file does not
// open, and with a reason when the file is refused. LoadFile uses the difference to tell a missing
// file from a broken one. On any failure m_file is left empty.
bool CSurface::ReadFile(const std::string& name, const char* extension, std::string* why)
{
    m_file.clear();
    std::string path = CFileSystem::Get()->GetDataRoot() + "/textures/" + name;
    // Only a dot fourth from the end counts as an extension: "leaf.png" has one, while "leaf.jpeg"
    // has none and becomes "leaf.jpeg.png" when png is asked for.
    if (path.size() >= 4 && path[path.size() - 4] == '.')
    {
        // The name carries its own extension: only that kind is read.
        if (path.compare(path.size() - 3, 3, extension) != 0)
            return false;
    }
    else
    {
        path += ".";
        path += extension;
    }
    auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Judged before it is opened: a named pipe would hold the opening.
    if (const char* kind = CFileSystem::UnreadableKind(path))
        return refuse(kind);
    CFileStream stream(path, CFileStream::kOpenRead | CFileStream::kOpenSeekEnd);
    if (!stream.IsOpen())
        return false;
    // The stream was opened at its end, so the position is the file's length.
    const int32_t length = stream.Tell();
    // No texture file of ours comes near this; a larger one is not read.
    constexpr int32_t kMaxFileBytes = 64 << 20;
    if (length <= 0)
        return refuse("empty");
    if (length > kMaxFileBytes)
        return refuse("too large");
    // Allocated only after the length checks, so a huge file cannot ask for its size in memory.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    stream.Seek(0, CStream::kSeekStart);
    // A short read is a failed read, not a smaller file.
    if (stream.Read(bytes.data(), bytes.size()) != bytes.size())
        return refuse("cut off");
    m_file.swap(bytes);
    return true;
}

// Tries dds, pvr (only with PVRTC), png and jpg in that order and stops at the first that yields
// pixels. A file that is there but fails does not end the search; its reason is reported only if
// no later kind works.
bool CSurface::LoadFile(const std::string& name)
{
    DropData();
    m_loadError.clear();
    const bool ownExtension = name.size() >= 4 && name[name.size() - 4] == '.';
    auto fileFor = [&name, ownExtension](const char* extension) {
        return "textures/" + name + (ownExtension ? "" : std::string(".") + extension);
    };
    // Every file looked for, all named when none of them is there; otherwise
    // the first file that was there but could not be read or decoded.
    std::string tried;
    std::string broken;
    auto note = [&broken, &fileFor](const char* extension, const std::string& why) {
        if (broken.empty())
            broken = fileFor(extension) + ": " + why;
    };
    // Lists a file as tried only if the name allows its kind, so a name with its own extension
    // reports just that one file.
    auto read = [this, &name, &tried, &fileFor, &note, ownExtension](const char* extension) {
        if (!ownExtension || name.compare(name.size() - 3, 3, extension) == 0)
            tried += (tried.empty() ? "" : ", ") + fileFor(extension);
        std::string why;
        if (ReadFile(name, extension, &why))
            return true;
        if (!why.empty())
            note(extension, why);
        return false;
    };
    // Starts again from what the caller wanted, since an earlier load may have cleared the flag by
    // decoding.
    m_keepCompressed = m_wantCompressed;
    if (!m_imageKindsOnly && read("dds"))
    {
        if (TakeDds())
            return true;
        note("dds", "cut off or corrupt");
    }
    if (!m_imageKindsOnly && HasPvrtc() && read("pvr") && TakePvr())
        return true;
    // What follows yields decoded pixels, which Upload must not take for a payload inside m_file.
    m_keepCompressed = 0;
    CImageInfo info;
    if (read("png"))
    {
        uint8_t* pixels = ImageFile::DecodePng(m_file.data(), m_file.size(), info);
        // The decoded pixels stand on their own, so the file's bytes need not be held until the
        // upload.
        ReleaseFile();
        if (pixels)
        {
            TakeDecoded(pixels, info);
            return true;
        }
        note("png", "cut off or corrupt");
    }
    if (read("jpg"))
    {
        uint8_t* pixels = ImageFile::DecodeJpeg(m_file.data(), m_file.size(), info);
        ReleaseFile();
        if (pixels)
        {
            TakeDecoded(pixels, info);
            return true;
        }
        note("jpg", "cut off or corrupt");
    }
    // With nothing found for "leaf" and no PVRTC, this reads "textures/leaf.dds,
    // textures/leaf.png, textures/leaf.jpg: missing".
    m_loadError = broken.empty() ? tried + ": missing" : broken;
    return false;
}

// Keeps the compressed blocks when that is wanted and S3TC is there; otherwise, or when Parse
// refuses the data, decodes them to plain pixels.
bool CSurface::TakeDds()
{
    if (m_keepCompressed && HasS3tc())
    {
        CImageInfo info;
        if (const uint8_t* payload = DdsFile::Parse(m_file.data(), m_file.size(), info))
        {
            m_info = info;
            // Points into m_file, so the file's bytes have to stay as long as the pixels are used.
            // The surface does not write through this pointer.
            m_pixels = const_cast<uint8_t*>(payload);
            return true;
        }
    }
    CImageInfo info;
    if (uint8_t* pixels = DdsFile::Decode(m_file.data(), m_file.size(), info))
    {
        m_keepCompressed = 0;
        ReleaseFile();
        TakeDecoded(pixels, info);
        return true;
    }
    if (!m_keepCompressed)
        ReleaseFile();
    return false;
}

// Succeeds only when compressed data is wanted and the GL takes PVRTC; the payload then stays
// inside m_file, as with TakeDds.
bool CSurface::TakePvr()
{
    if (m_keepCompressed && HasPvrtc())
    {
        CImageInfo info;
        if (const uint8_t* payload = PvrFile::Parse(m_file.data(), m_file.size(), info))
        {
            m_info = info;
            m_pixels = const_cast<uint8_t*>(payload);
            return true;
        }
    }
    // No software decoder for PVRTC: the next kind is tried.
    if (!m_keepCompressed)
        ReleaseFile();
    return false;
}

// The surface owns `pixels` from here on, and DropData frees them through ImageFile. Callers drop
// the old data first, as the pointer is simply overwritten.
void CSurface::TakeDecoded(uint8_t* pixels, const CImageInfo& info)
{
    m_keepCompressed = 0;
    m_info = info;
    m_pixels = pixels;
}

// Decodes straight from the caller's buffer without filling m_file. On failure the surface is left
// empty, as its old data is already gone.
bool CSurface::LoadPng(const uint8_t* data, size_t bytes)
{
    DropData();
    CImageInfo info;
    uint8_t* pixels = ImageFile::DecodePng(data, bytes, info);
    if (pixels)
        TakeDecoded(pixels, info);
    return pixels != nullptr;
}

bool CSurface::LoadJpeg(const uint8_t* data, size_t bytes)
{
    DropData();
    CImageInfo info;
    uint8_t* pixels = ImageFile::DecodeJpeg(data, bytes, info);
    if (pixels)
        TakeDecoded(pixels, info);
    return pixels != nullptr;
}

bool CSurface::LoadDds(const uint8_t* data, size_t bytes)
{
    DropData();
    m_keepCompressed = m_wantCompressed;
    if (!data || bytes == 0)
        return false;
    // Copied because a compressed payload is used in place until Upload, when the caller's buffer
    // may be gone.
    m_file.assign(data, data + bytes);
    return TakeDds();
}

bool CSurface::LoadPvr(const uint8_t* data, size_t bytes)
{
    DropData();
    m_keepCompressed = m_wantCompressed;
    if (!data || bytes == 0)
        return false;
    m_file.assign(data, data + bytes);
    return TakePvr();
}

// Works once per load: the data is dropped whether or not the texture took it, so a second call
// returns false.
bool CSurface::Upload(CTexture* texture)
{
    if (!m_pixels || !texture)
        return false;
    bool taken;
    if (m_keepCompressed)
    {
        // Everything from the payload to the end of the file is passed on. With a payload at byte
        // 128 of a 1152-byte file, that is 1024 bytes.
        const size_t offset = static_cast<size_t>(m_pixels - m_file.data());
        taken = texture->UploadCompressed(m_pixels, m_file.size() - offset, m_info.size, m_info.format,
                                          m_info.levels);
    }
    else
    {
        taken = texture->Upload(m_pixels, m_info.size, PixelFormat(m_info.channels));
    }
    DropData();
    return taken;
}

void CSurface::ReleaseFile()
{
    // Its storage too: a surface read ahead waits with its pixels for a while.
    std::vector<uint8_t>().swap(m_file);
}

void CSurface::DropData()
{
    // Pixels inside m_file are part of the vector and must not be freed on their own; any others
    // came from a decoder. The test needs m_file intact, so the file is released last.
    const bool inFile = !m_file.empty() && m_pixels >= m_file.data() && m_pixels < m_file.data() + m_file.size();
    if (m_pixels && !inFile)
        ImageFile::FreePixels(m_pixels);
    m_pixels = nullptr;
    ReleaseFile();
}

// Gives transparent black outside the image, for compressed data, and once the data has been
// dropped, as it is after Upload.
Vector4<float> CSurface::GetPixel(int x, int y) const
{
    if (!m_pixels || m_keepCompressed || x < 0 || y < 0 || x >= m_info.size.x || y >= m_info.size.y)
        return Vector4<float>(0, 0, 0, 0);
    const int channels = m_info.channels;
    // Rows follow each other without padding. In an image 4 wide with 3 channels, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = m_pixels + (static_cast<size_t>(y) * m_info.size.x + x) * channels;
    const float k = 1.0f / 255.0f;
    switch (channels)
    {
    // One and two channels repeat the grey value in red, green and blue; without an alpha channel
    // the pixel is opaque.
    case 1: return Vector4<float>(p[0] * k, p[0] * k, p[0] * k, 1.0f);
    case 2: return Vector4<float>(p[0] * k, p[0] * k, p[0] * k, p[1] * k);
    case 3: return Vector4<float>(p[0] * k, p[1] * k, p[2] * k, 1.0f);
    default: return Vector4<float>(p[0] * k, p[1] * k, p[2] * k, p[3] * k);
    }
}
