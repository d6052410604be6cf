// OpenGL ES 1.1 extension entry points that the platform's GL library does not
// export by name: the OES framebuffer-object calls and mipmap generation. They
// are looked up through EGL once a context exists; an entry stays null when the
// implementation lacks it, so callers test before use.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

struct CGlEntryPoints
{
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGENERATEMIPMAPOESPROC generateMipmap = nullptr;

    // How many contexts have been made, counted as each one looks its
    // entries up: a GL name belongs to the context it was made in.
    unsigned contexts = 0;

    // Whether the current context's rasteriser works on the calling thread
    // (Mesa's llvmpipe with LP_NUM_THREADS=0): it holds every draw given
    // since the last flush, binned once for each screen tile it touches, and
    // draws them all only at the flush.
    bool rasterisesOnCaller = false;

    // Looks every entry up again, for a new context that is current;
    // returns true when all framebuffer entries were found (render targets
    // need the whole set).
    bool Load();

    // Whether a GL_RENDERER string and an LP_NUM_THREADS value (null when
    // unset) make a rasteriser that works on the calling thread.
    static bool RasterisesOnCaller(const char* renderer, const char* threads);
    bool HasFramebuffers() const;

    // The process-wide table, filled by the context code when a context is made.
    static CGlEntryPoints& Get();
};
