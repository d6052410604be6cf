// A real GL context and a throw-away install directory for the pond tests:
// the test writes its own rules, materials, textures and pond documents; the
// default view shows an 8 by 8 board of cells on the 64 by 64 pixel buffer
// (8 pixels a cell, cell (0, 0) at the top left); the pond's hooks start
// empty and are emptied again afterwards.
#pragma once

#include "Graphics/MaterialFixture.h"

#include "Core/Rules.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/QuadList.h"
#include "Graphics/View.h"
#include "Pond/PondCreatures.h"

#include <algorithm>
#include <filesystem>
#include <string>

class CPondFixture : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        CPondCreatures::Get() = CPondCreatures();
        board = CBoardState();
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

    // The board state the pond reads through ReadBoard (install it as the
    // readBoard hook); emptied by SetUp.
    static inline CBoardState board;
    static bool ReadBoard(CBoardState& state)
    {
        state = board;
        return true;
    }
    // A frog's silhouette for the shadow passes (the drawFrogShadow hook): the
    // square of cells 2..5, displaced by the pass, drawn with the test's
    // "caster" material.
    static void DrawSquareFrog(const Vector3<float>& offset, Vector4<float>* bounds)
    {
        CQuadList quad(Vector3<float>(offset.x, offset.y, offset.z), Vector4<float>(2.0f, 2.0f, 5.0f, 5.0f),
                       CMaterialSet::Get()->FindMaterial("caster").Get(), Vector4<float>::One,
                       Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
        quad.Draw();
        if (bounds)
            *bounds = Vector4<float>(std::min(bounds->x, 2.0f), std::min(bounds->y, 2.0f), std::max(bounds->z, 5.0f),
                                     std::max(bounds->w, 5.0f));
    }

    // The screen pixel of a board point (cells; y down), as 0xRRGGBB00.
    static uint32_t CellPixel(float x, float y)
    {
        return Pixel(static_cast<int>(x * 8.0f), static_cast<int>(y * 8.0f));
    }
};
