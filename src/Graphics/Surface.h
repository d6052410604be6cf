// One image in memory on its way to a texture: reads the texture file of a
// name from the data directory ("/textures/" + name + ".dds", ".pvr", ".png"
// or ".jpg", tried in that order), either keeps a DDS or PVR payload for a
// compressed upload or decodes the file into 8-bit pixels, hands the data to
// a CTexture and drops it.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"
#include "Graphics/ImageFile.h"

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

class CTexture;

class CSurface : public CBase
{
public:
    // Always returns a surface; test HasPixels for the outcome.
    static CRefPtr<CSurface> Load(const std::string& name, bool keepCompressed);
    // Only the PNG or JPEG file of the name, decoded. Asks nothing of the
    // GL, so another thread may read with it while the GL starts.
    static CRefPtr<CSurface> LoadImageFile(const std::string& name);
    ~CSurface() override;

    // Searches the four kinds in order; true when pixels are present. On
    // failure GetLoadError names the file and the reason.
    bool LoadFile(const std::string& name);
    const std::string& GetLoadError() const { return m_loadError; }
    // Reads one whole file into the file bytes; false for a missing or empty
    // file, or when the name carries a three-letter extension other than
    // `extension` (nothing is opened then). A file that is there but cannot
    // be read leaves its reason in `why`.
    bool ReadFile(const std::string& name, const char* extension, std::string* why = nullptr);

    // The same readers over bytes already in memory.
    bool LoadPng(const uint8_t* data, size_t bytes);
    bool LoadJpeg(const uint8_t* data, size_t bytes);
    bool LoadDds(const uint8_t* data, size_t bytes);
    bool LoadPvr(const uint8_t* data, size_t bytes);

    // Passes the data to the texture and releases it. True when the texture
    // took it.
    bool Upload(CTexture* texture);

    // The colour at (x, y) in 0..1; (0, 0, 0, 0) outside or without pixels
    // (and for compressed data).
    Vector4<float> GetPixel(int x, int y) const;

    bool HasPixels() const { return m_pixels != nullptr; }
    bool IsCompressed() const { return m_keepCompressed != 0; }
    const Vector2<int>& GetSize() const { return m_info.size; }
    int GetChannels() const { return m_info.channels; }
    GLenum GetCompressedFormat() const { return m_info.format; }
    int GetMipCount() const { return m_info.levels; }
    const std::string& GetName() const { return m_name; }

    // GL format of decoded pixels by channel count.
    static GLenum PixelFormat(int channels);

    // What the GL can take compressed: asked of COpenGL unless overridden
    // (tests force a capability with 0 or 1; -1 asks the GL again).
    static bool HasS3tc();
    static bool HasPvrtc();
    static void OverrideCapabilities(int s3tc, int pvrtc);

private:
    CSurface() = default;

    // Step of the search for the bytes just read; true when it ends it.
    bool TakeDds();
    bool TakePvr();
    void TakeDecoded(uint8_t* pixels, const CImageInfo& info);
    void DropData();
    void ReleaseFile();

    std::vector<uint8_t> m_file;
    uint8_t* m_pixels = nullptr; // decoder's allocation, or inside m_file
    CImageInfo m_info;
    int m_keepCompressed = 0;
    int m_wantCompressed = 0; // as asked of Load; each search starts from it
    int m_imageKindsOnly = 0; // the search skips the compressed kinds
    std::string m_name;
    std::string m_loadError;

    static inline int s_s3tcOverride = -1;
    static inline int s_pvrtcOverride = -1;
};
