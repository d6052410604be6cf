// One real OpenGL ES 1.1 context for the whole test process: a pbuffer made
// on first use through EGL (Mesa's software renderer), kept current, with the
// capabilities read and the texture units set up as after a video mode.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/OpenGL.h"
#include "Graphics/TextureSet.h"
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
        if (context && !context->MakeCurrent())
        {
            // A test of EGL itself ended EGL on the display this context
            // shares (termination is per display, not per context): the
            // context, its objects and what the caches knew of them are
            // gone. A new one, as at the start.
            context->Terminate();
            if (!Start(context))
                return nullptr;
            if (CTextureSet* textures = CTextureSet::Exists())
                textures->ReleaseAll();
        }
        return context;
    }

    // The context, made current, with the GL state and the graphics
    // object's record of it set afresh: what each test starts from.
    static CEglContext* Begin()
    {
        CEglContext* context = Get();
        if (!context)
            return nullptr;
        CGraphics* graphics = CGraphics::Get();
        graphics->BindFramebuffer(0);
        graphics->ResetStateCache();
        graphics->InitTextureUnits();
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
        return Start(context) ? context : nullptr;
    }

    // Makes the pbuffer and reads the capabilities and the texture units of
    // the context now current, whatever an earlier context left in them.
    static bool Start(CEglContext* context)
    {
        if (!context->CreatePbuffer(kWidth, kHeight))
            return false;
        CSingleton<COpenGL>::Factory(false);
        CSingleton<CGraphics>::Factory(false);
        COpenGL::Get();
        CGraphics::Get()->InitTextureUnits();
        return true;
    }
};

// Fails the test at once when there is no GL to test against; otherwise
// the test starts from the state a new video mode gives, whatever the tests
// before it in the same process left bound or switched.
#define REQUIRE_GL() ASSERT_NE(CGlTestContext::Begin(), nullptr) << "no OpenGL ES 1.1 context through EGL"
