// Looks up the OES extension entry points through EGL.
#include "Platform/GlEntryPoints.h"

#include <EGL/egl.h>

#include <cstdlib>
#include <cstring>

namespace
{
template <class F>
void Lookup(F& entry, const char* name)
{
    entry = reinterpret_cast<F>(eglGetProcAddress(name));
}
}

bool CGlEntryPoints::Load()
{
    ++contexts;
    Lookup(genFramebuffers, "glGenFramebuffersOES");
    Lookup(deleteFramebuffers, "glDeleteFramebuffersOES");
    Lookup(bindFramebuffer, "glBindFramebufferOES");
    Lookup(checkFramebufferStatus, "glCheckFramebufferStatusOES");
    Lookup(framebufferTexture2D, "glFramebufferTexture2DOES");
    Lookup(framebufferRenderbuffer, "glFramebufferRenderbufferOES");
    Lookup(genRenderbuffers, "glGenRenderbuffersOES");
    Lookup(deleteRenderbuffers, "glDeleteRenderbuffersOES");
    Lookup(bindRenderbuffer, "glBindRenderbufferOES");
    Lookup(renderbufferStorage, "glRenderbufferStorageOES");
    Lookup(generateMipmap, "glGenerateMipmapOES");
    rasterisesOnCaller = RasterisesOnCaller(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                            std::getenv("LP_NUM_THREADS"));
    return HasFramebuffers();
}

bool CGlEntryPoints::RasterisesOnCaller(const char* renderer, const char* threads)
{
    // llvmpipe reads the count when its screen is made, as a number: any
    // text that reads as 0 leaves it no threads. Other rasterisers either
    // draw as they are given (softpipe) or are not on this processor.
    if (!renderer || !std::strstr(renderer, "llvmpipe") || !threads)
        return false;
    char* end = nullptr;
    const long count = std::strtol(threads, &end, 0);
    return end != threads && count == 0;
}

bool CGlEntryPoints::HasFramebuffers() const
{
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && checkFramebufferStatus &&
           framebufferTexture2D && framebufferRenderbuffer && genRenderbuffers && deleteRenderbuffers &&
           bindRenderbuffer && renderbufferStorage;
}

CGlEntryPoints& CGlEntryPoints::Get()
{
    static CGlEntryPoints table;
    return table;
}
