// A material: everything the fixed-function pipeline needs to draw a batch
// besides its geometry: the texture stages, the blend factors, depth test and
// depth writes, the colour write mask and an alpha threshold. Read from one
// element of the "materials" document (whose "variant" children are chosen
// by GL capabilities), or made on the fly for a bare texture. Shared by
// counted reference; the state cache makes it current through Apply.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Graphics/Graphics.h"
#include "Graphics/TextureUnit.h"

#include <GLES/gl.h>

#include <string>
#include <vector>

class CTexture;
class CXmlNode;

class CMaterial : public CBase, public CGraphicsMaterial
{
public:
    // A new material: no stages, source-alpha blending, no depth test, depth
    // writes, full colour mask and an alpha test that drops only fully
    // transparent fragments.
    static CRefPtr<CMaterial> Create();
    // One stage over the texture of that name (loaded through the cache).
    static CRefPtr<CMaterial> CreateForTexture(const std::string& name);
    static CRefPtr<CMaterial> CreateFromElement(CXmlNode& element);

    // Takes the element's tag as the name and loads the first "variant"
    // child whose "caps" pass (or the element itself when it has no
    // variants). When no variant passes the material keeps what it had.
    void LoadVariants(CXmlNode& element);
    // Replaces the stages and every setting with the element's.
    void Load(CXmlNode& element);
    // Reads one stage into its slot; a stage the GL has no unit for is dropped.
    void LoadTextureUnit(CXmlNode& element);
    // Moves to the next variant that passes, re-reading the "materials"
    // document. False, and nothing changes, when there is none.
    bool Reload();

    void Apply() override;
    // The state cache was asked to make this material current again.
    void Touch() {}

    // Copies the stages and the blend factors; every other setting is new.
    CRefPtr<CMaterial> Clone() const;

    // Stage setters: indices the GL has no unit for are ignored. They leave
    // the state cache alone, so a change to the current material shows once
    // another material has been current in between.
    CRefPtr<CTexture> GetTexture(int stage) const;
    void SetTexture(int stage, CTexture* texture);
    void SetFilter(int stage, int filter);
    // How the stage's texel meets the colour before it (GL_MODULATE, GL_REPLACE...).
    void SetEnvMode(int stage, GLenum mode);
    // The stage's own texture matrix, applied before the texture's.
    void SetTextureMatrix(int stage, const Matrix4& matrix);

    // These tell the state cache to apply the material again when they change
    // something.
    void SetBlend(GLenum source, GLenum destination);
    void SetDepthSet(bool on);
    void SetDepthTest(bool on);
    void SetColourSet(int red, int green, int blue, int alpha);

    const std::string& GetName() const { return m_name; }
    int GetVariant() const { return m_variant; }
    const std::vector<CTextureUnit>& GetUnits() const { return m_units; }
    size_t GetUnitCount() const { return m_units.size(); }
    GLenum GetBlendSource() const { return m_blendSource; }
    GLenum GetBlendDestination() const { return m_blendDestination; }
    bool GetDepthTest() const { return m_depthTest; }
    bool GetDepthSet() const { return m_depthSet; }
    const int* GetColourSet() const { return m_colourSet; }
    bool IsNullStyle() const { return m_nullStyle; }
    float GetAlphaThreshold() const { return m_alphaThreshold; }

protected:
    CMaterial() = default;
    // The state cache must never take a later object at this address for us.
    ~CMaterial() override;

private:
    // Loads variant `first` or a later one that passes; false when none does
    // (or, for an element without variants, when `first` is not 0).
    bool LoadFirstPassingVariant(CXmlNode& element, int first);
    bool HasStage(int stage) const;
    void GrowUnits(size_t count);

    std::string m_name;
    int m_variant = 0;
    std::vector<CTextureUnit> m_units;
    GLenum m_blendSource = GL_SRC_ALPHA;
    GLenum m_blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    bool m_depthTest = false;
    bool m_depthSet = true;
    int m_colourSet[4] = {1, 1, 1, 1};
    bool m_nullStyle = false;
    float m_alphaThreshold = 0.0f;
};

// Blend factor keywords ("src_alpha", "one_minus_dst_colour", ...), whole and
// ignoring case; any other word gives GL_ONE.
GLenum ParseBlendFactor(const char* word);
