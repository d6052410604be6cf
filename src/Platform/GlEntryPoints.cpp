// Looks up the OES extension entry points through EGL.
#include "Platform/GlEntryPoints.h"

#include <EGL/egl.h>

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
    return HasFramebuffers();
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
