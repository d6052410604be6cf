// One real OpenGL ES 1.1 context for the whole test process: a pbuffer made
// on first use through EGL (Mesa's software renderer), kept current, with the
// capabilities read and the texture units set up as after a video mode.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Platform/EglContext.h"

#include <GLES/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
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

    // Keeps Mesa's EGL library and its driver (with everything they load)
    // in the process until it ends, whatever EGL terminates: the leak checker
    // then still names them when it reports the driver's own small leaks at
    // exit, and lsan.supp lets those pass by library name. Once unloaded they
    // would be reported from "<unknown module>", which nothing can match.
    // Call before the first EGL display is made.
    static void KeepLibrariesLoaded()
    {
        static const bool kept = [] {
            void* egl = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
            char origin[PATH_MAX] = "";
            if (egl && dlinfo(egl, RTLD_DI_ORIGIN, origin) == 0)
            {
                // Every Mesa driver name is a link to one library; this
                // one keeps all of them.
                const std::string driver = std::string(origin) + "/dri/swrast_dri.so";
                dlopen(driver.c_str(), RTLD_LAZY | RTLD_NODELETE);
            }
            return true;
        }();
        (void)kept;
    }

private:
    // Never terminated, and its libraries kept loaded: see
    // KeepLibrariesLoaded.
    static CEglContext* Make()
    {
        KeepLibrariesLoaded();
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
