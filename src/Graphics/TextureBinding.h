// Keeps the active unit's texture binding across texture work that binds GL
// names directly (uploads, render-target storage): the state cache believes
// it knows what the unit holds, so the binding found is put back afterwards.
#pragma once

#include <GLES/gl.h>

class CTextureBinding
{
public:
    CTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous); }
    ~CTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_previous)); }
    CTextureBinding(const CTextureBinding&) = delete;
    CTextureBinding& operator=(const CTextureBinding&) = delete;

private:
    GLint m_previous = 0;
};
