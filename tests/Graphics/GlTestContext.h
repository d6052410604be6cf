// One real OpenGL ES 1.1 context for the whole test process: a pbuffer made
// on first use through EGL (Mesa's software renderer), kept current, with the
// capabilities read and the texture units set up as after a video mode.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Platform/EglContext.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class CGlTestContext
{
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    // The context, made current; null when EGL could not make one.
    static CEglContext* Get()
    {
        static CEglContext* context = Make();
        if (context)
            context->MakeCurrent();
        return context;
    }

    // Gives the pbuffer a new size (the context and its objects stay).
    static bool Resize(int width, int height)
    {
        CEglContext* context = Get();
        return context && context->RebuildSurface(width, height);
    }

    // Pixel (x, y), origin at the bottom left, as 0xRRGGBBAA.
    static uint32_t ReadPixel(int x, int y)
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (uint32_t(rgba[0]) << 24) | (uint32_t(rgba[1]) << 16) | (uint32_t(rgba[2]) << 8) | rgba[3];
    }

    // A flat-coloured rectangle in the current projection, at depth 0.
    static void FillRect(float left, float top, float width, float height, float r, float g, float b)
    {
        const GLfloat corners[] = {left, top, left + width, top, left, top + height, left + width, top + height};
        glMatrixMode(GL_MODELVIEW);
        glColor4f(r, g, b, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    // Never terminated: the driver then stays loaded until the process
    // ends, so the leak checker can still name the driver's own allocations
    // (made by its code compiler when drawing) and let them pass.
    static CEglContext* Make()
    {
        static CEglContext* context = new CEglContext;
        if (!context->CreatePbuffer(kWidth, kHeight))
            return nullptr;
        COpenGL::Get();
        CGraphics::Get()->InitTextureUnits();
        return context;
    }
};

// Fails the test at once when there is no GL to test against.
#define REQUIRE_GL() ASSERT_NE(CGlTestContext::Get(), nullptr) << "no OpenGL ES 1.1 context through EGL"
