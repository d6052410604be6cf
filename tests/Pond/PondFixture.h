// A real GL context and a throw-away install directory for the pond tests:
// the test writes its own rules, materials, textures and pond documents; the
// default view shows an 8 by 8 board of cells on the 64 by 64 pixel buffer
// (8 pixels a cell, cell (0, 0) at the top left); the pond's hooks start
// empty and are emptied again afterwards.
#pragma once

#include "Graphics/MaterialFixture.h"

#include "Core/Rules.h"
#include "Graphics/View.h"
#include "Pond/PondCreatures.h"

#include <filesystem>
#include <string>

class CPondFixture : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        CPondCreatures::Get() = CPondCreatures();
        CView::Default().ApplyOrtho(Vector4<int>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight),
                                    Vector4<float>(0.0f, 0.0f, 8.0f, 8.0f));
        WriteRules();
    }
    void TearDown() override
    {
        CPondCreatures::Get() = CPondCreatures();
        CMaterialFixture::TearDown();
    }

    // data/rules.xml with the pond's rules: the animation interval and the
    // given soft-shadow spread.
    void WriteRules(const std::string& softShadows = "0") const
    {
        install.Write("data/rules.xml", "<rules><interval animation=\"25\" />"
                                        "<graphics softshadows=\"" + softShadows + "\" knobfadetime=\"0.25\" />"
                                        "</rules>");
        CRules::Get()->Load();
    }
    void WritePond(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(install.File("data/pond"));
        install.Write("data/pond/" + name + ".xml", bytes);
    }

    // The screen pixel of a board point (cells; y down), as 0xRRGGBB00.
    static uint32_t CellPixel(float x, float y)
    {
        return Pixel(static_cast<int>(x * 8.0f), static_cast<int>(y * 8.0f));
    }
};
