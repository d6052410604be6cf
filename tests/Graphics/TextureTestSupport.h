// Shared by the image and texture tests: a temporary install directory whose
// data root has a "textures" folder (the file system points at it while the
// object lives), image encoders for test files, and drawing a texture 1:1
// into the current framebuffer for read-back.
#pragma once

#include "Core/FileSystem.h"
#include "Core/InstallDir.h"
#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"
#include "TempDir.h"

#include <GLES/gl.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class CTextureDir
{
public:
    CTextureDir()
    {
        std::filesystem::create_directories(m_dir.File("data/textures"));
        PlatformSetInstallDir(m_dir.Path());
        CFileSystem::Factory(false);
        CFileSystem::Get();
    }
    ~CTextureDir()
    {
        // Back to the shipped data: other tests read its rules.
        PlatformSetInstallDir("");
        CFileSystem::Factory(false);
        CFileSystem::Get();
    }
    CTextureDir(const CTextureDir&) = delete;
    CTextureDir& operator=(const CTextureDir&) = delete;

    // Where "textures/<file>" lies under the data root.
    std::string Path(const std::string& file) const { return m_dir.File("data/textures/" + file); }
    // Writes "textures/<file>" under the data root.
    void Write(const std::string& file, const Bytes& bytes) const { m_dir.Write("data/textures/" + file, bytes); }
    // Makes "textures/<file>" a directory, where a file is looked for.
    void MakeDirectory(const std::string& file) const
    {
        std::filesystem::create_directories(m_dir.File("data/textures/" + file));
    }

private:
    CTempDir m_dir{"frogtextures"};
};

inline Bytes ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(FROG_TEST_SOURCE_DIR) + "/Graphics/fixtures/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void AppendBytes(void* context, void* data, int size)
{
    Bytes& out = *static_cast<Bytes*>(context);
    out.insert(out.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

inline Bytes EncodePng(int width, int height, int channels, const Bytes& pixels)
{
    Bytes out;
    stbi_write_png_to_func(&AppendBytes, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

inline Bytes EncodeJpeg(int width, int height, int channels, const Bytes& pixels)
{
    Bytes out;
    stbi_write_jpg_to_func(&AppendBytes, &out, width, height, channels, pixels.data(), 100);
    return out;
}

// Pixels from 0xRRGGBBAA words, keeping the first `channels` bytes of each
// (grey-alpha images: 0xGGAA0000).
inline Bytes MakePixels(const std::vector<uint32_t>& colours, int channels)
{
    Bytes out;
    for (uint32_t c : colours)
    {
        const uint8_t rgba[4] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        out.insert(out.end(), rgba, rgba + channels);
    }
    return out;
}

// Draws the texture over a width x height viewport at the origin, through its
// texture matrix, replacing the colour; `minFilter` picks the level sampled,
// `magFilter` how a magnified texture is read.
inline void DrawTexture(CTexture* texture, int width, int height, GLenum minFilter = GL_NEAREST,
                        GLenum magFilter = GL_NEAREST)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(texture->GetTextureMatrix().m);
    glEnable(GL_TEXTURE_2D);
    texture->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Everything above bypassed the state cache.
    CGraphics::Get()->ResetStateCache();
}

// Red, green and blue of a read-back pixel (alpha of the screen is not kept).
inline uint32_t Rgb(uint32_t rgba)
{
    return rgba >> 8;
}
