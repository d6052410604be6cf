// A real GL context plus a throw-away install directory for the material
// tests: the test writes its own "materials" document and PNG textures there,
// and every singleton that caches files is released before and after, so each
// test reads only what it wrote. Also the drawing helpers the material and
// quad batch tests share.
#pragma once

#include "GlTestContext.h"
#include "InstallDir.h"

#include "Core/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class CMaterialFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes data/materials.xml.
    void WriteMaterials(const std::string& bytes) const;
    // Writes data/textures/<name>.png from RGBA texels given as 0xRRGGBBAA,
    // rows top first.
    void WriteTexture(const std::string& name, int width, int height, const std::vector<uint32_t>& texels) const;
    // A 4 x 4 texture of one colour: a power of two, so it is stored without
    // padding, and magnified it samples nothing but its own colour.
    void WriteSolid(const std::string& name, uint32_t rgba) const;

    // Clears colour and depth (draw inside CView::PushScreen: pixels, y down).
    void ClearScreen(uint32_t rgb, float depth = 1.0f);
    // The pixel at (x, y) with y down, as 0xRRGGBB00 (the screen's alpha is
    // never written, so it is left out).
    static uint32_t Pixel(int x, int y);
    // The whole buffer, rows bottom first, each pixel 0x00BBGGRR (read as
    // RGBA bytes, the alpha left out).
    static std::vector<uint32_t> Screen();

    CGraphics* graphics = nullptr;
    // The material and texture sets cache files too, and go first.
    CInstallDir install{"materialtest", &ReleaseSets};

private:
    static void ReleaseSets();
};
