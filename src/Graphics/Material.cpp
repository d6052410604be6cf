// Materials; see Material.h.
#include "Graphics/Material.h"

#include "Core/NumberReader.h"

#include "Core/FileSystem.h"
#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"

namespace
{
// Stages a material may have. Unit 0 always exists, so a material made
// before the GL is up still has its base stage.
size_t UsableUnits()
{
    // CGraphics::Exists may give null, and a graphics object may report 0 units; either way the
    // answer is 1, so stage 0 stays usable in every setter.
    const CGraphics* graphics = CGraphics::Exists();
    const size_t count = graphics ? graphics->GetUnitCount() : 0;
    return count > 0 ? count : 1;
}

void ForgetInCache(const CMaterial* material)
{
    // Only a graphics object that exists is asked to forget; with none there is no cache that
    // could hold the pointer.
    if (CGraphics* graphics = CGraphics::Exists())
        graphics->ForgetMaterial(material);
}

// Every comma-separated capability word holds; an empty list passes.
bool CapabilitiesPass(const std::string& list)
{
    return COpenGL::Get()->TestCapabilities(list);
}

} // namespace

GLenum ParseBlendFactor(const char* word)
{
    static const struct
    {
        const char* word;
        GLenum value;
    } kFactors[] = {
        {"zero", GL_ZERO},
        {"one", GL_ONE},
        {"src_color", GL_SRC_COLOR},
        {"src_colour", GL_SRC_COLOR},
        {"one_minus_src_color", GL_ONE_MINUS_SRC_COLOR},
        {"one_minus_src_colour", GL_ONE_MINUS_SRC_COLOR},
        {"src_alpha", GL_SRC_ALPHA},
        {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA},
        {"dst_alpha", GL_DST_ALPHA},
        {"one_minus_dst_alpha", GL_ONE_MINUS_DST_ALPHA},
        {"dst_color", GL_DST_COLOR},
        {"dst_colour", GL_DST_COLOR},
        {"one_minus_dst_color", GL_ONE_MINUS_DST_COLOR},
        {"one_minus_dst_colour", GL_ONE_MINUS_DST_COLOR},
        {"src_alpha_saturate", GL_SRC_ALPHA_SATURATE},
    };
    for (const auto& factor : kFactors)
        if (StringEqualNoCase(word, factor.word))
            return factor.value;
    // An unknown word ends here, but a missing attribute does not: Load checks for an empty string
    // first and uses its own defaults. So blend-src "foo" gives GL_ONE, while no blend-src gives
    // GL_SRC_ALPHA.
    return GL_ONE;
}

CRefPtr<CMaterial> CMaterial::Create()
{
    return CRefPtr<CMaterial>::Adopt(new CMaterial);
}

CRefPtr<CMaterial> CMaterial::CreateForTexture(const std::string& name)
{
    CRefPtr<CMaterial> material = Create();
    material->m_name = name;
    material->m_units.resize(1);
    // The reference from FindOrLoad lasts to the end of this statement, so the raw pointer stays
    // valid for the whole SetTexture call.
    material->m_units[0].SetTexture(CTextureSet::Get()->FindOrLoad(name).Get());
    return material;
}

CRefPtr<CMaterial> CMaterial::CreateFromElement(CXmlNode& element)
{
    CRefPtr<CMaterial> material = Create();
    // When no variant passes, the caller still gets a material: it has its name, no stages and the
    // settings of Create.
    material->LoadVariants(element);
    return material;
}

CMaterial::~CMaterial()
{
    ForgetInCache(this);
}

void CMaterial::LoadVariants(CXmlNode& element)
{
    // The name is set before any variant is tried, because Reload later finds the element in the
    // document by it.
    m_name = element.Name();
    LoadFirstPassingVariant(element, 0);
}

// Walks the variants in document order and loads the first one at or after `first` whose caps
// pass. With two texture units and variants "mt3" and "mt2", index 0 fails and index 1 loads, so
// m_variant becomes 1; a Reload then starts at 2 and finds nothing.
bool CMaterial::LoadFirstPassingVariant(CXmlNode& element, int first)
{
    int index = 0;
    bool hasVariants = false;
    for (CXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() != "variant")
            continue;
        hasVariants = true;
        if (index >= first && CapabilitiesPass(child->GetAttribute("caps")))
        {
            Load(*child);
            m_variant = index;
            return true;
        }
        // Variants that fail or are skipped count too, so m_variant is a position in the document
        // and Reload can continue from it.
        ++index;
    }
    // An element with variants is never loaded itself, even when all of them fail. One without
    // variants counts as variant 0 only, so a search from a later index fails and leaves the
    // material alone.
    if (hasVariants || first > 0)
        return false;
    Load(element);
    m_variant = 0;
    return true;
}

void CMaterial::Load(CXmlNode& element)
{
    // Stages go first: a variant with fewer stages than the one before must not keep the old upper
    // ones.
    m_units.clear();
    bool hasStages = false;
    for (CXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
    {
        if (child->Name() == "textureunit")
        {
            // Set even if LoadTextureUnit drops the stage for lack of a unit, so the element's own
            // attributes are not read as a stage in its place.
            hasStages = true;
            LoadTextureUnit(*child);
        }
    }
    // A single-stage material may carry its stage's attributes itself.
    if (!hasStages)
        LoadTextureUnit(element);

    const std::string& source = element.GetAttribute("blend-src");
    const std::string& destination = element.GetAttribute("blend-dst");
    m_blendSource = source.empty() ? GL_SRC_ALPHA : ParseBlendFactor(source.c_str());
    m_blendDestination = destination.empty() ? GL_ONE_MINUS_SRC_ALPHA : ParseBlendFactor(destination.c_str());
    CNumberReader numbers(element);
    m_depthTest = numbers.Bool(element, "depthtest", false);
    m_depthSet = numbers.Bool(element, "depthset", true);

    // Which of red, green, blue and alpha are written, 1 or 0 each; a
    // missing field repeats the one before.
    const std::string& colourSet = element.GetAttribute("colourset");
    // "1,0" gives 1 for red and 0 for green; no comma is left, so blue and alpha repeat the 0. The
    // first round always reads a field when the text is not empty, so the i - 1 above never goes
    // below 0. Fields after the fourth are ignored.
    std::string_view rest(colourSet);
    bool more = !colourSet.empty();
    for (unsigned i = 0; i < 4; ++i)
    {
        if (colourSet.empty())
            m_colourSet[i] = 1;
        else if (!more)
            m_colourSet[i] = m_colourSet[i - 1];
        else
        {
            const size_t comma = rest.find(',');
            m_colourSet[i] = numbers.Int(rest.substr(0, comma), CNumberReader::Where(element, "colourset"), 1, 0, 1);
            more = comma != std::string_view::npos;
            if (more)
                rest.remove_prefix(comma + 1);
        }
    }

    // An alpha test below the threshold; -1 tests nothing.
    m_alphaThreshold = numbers.Float(element, "alphathreshold", -1.0f, -1.0f, 1.0f);
    // Must come after depthset and colourset are read: the null style overrides both, so the batch
    // writes neither colour nor depth whatever they say.
    m_nullStyle = StringEqualNoCase(element.GetAttribute("style"), "null");
    if (m_nullStyle)
    {
        m_depthSet = false;
        for (int& component : m_colourSet)
            component = 0;
    }

    // The cache may hold this material as current: holders must see the new
    // settings on their next draw.
    ForgetInCache(this);
}

void CMaterial::LoadTextureUnit(CXmlNode& element)
{
    CTextureUnit record = CTextureUnit::Parse(element);
    if (record.unit < 0 || static_cast<size_t>(record.unit) >= UsableUnits())
        return;
    // Stages may come in any order and with gaps: a lone element for unit 1 makes two slots, with
    // slot 0 left at its defaults. A second element for the same unit replaces the first.
    GrowUnits(static_cast<size_t>(record.unit) + 1);
    m_units[record.unit] = record;
}

bool CMaterial::Reload()
{
    CXmlHandle document;
    // The document is read before anything is changed, so a failed load leaves the material as it
    // is.
    if (!CXmlNode::LoadFile(document, "materials", CFileSystem::kLocData) || !document.Root())
        return false;
    CXmlNode* element = nullptr;
    for (CXmlNode* child = document.Root()->FirstChild(); child; child = child->NextSibling())
        if (child->Name() == m_name)
            element = child; // the set keeps the last element of a name too
    // Goes past LoadVariants, which would start again at variant 0 and pick the variant already in
    // use.
    return element && LoadFirstPassingVariant(*element, m_variant + 1);
}

void CMaterial::Apply()
{
    CGraphics* graphics = CGraphics::Get();
    // The cache keeps the base stages when there are more than units.
    graphics->ApplyTextureStages(m_units);

    // A base texture that failed to load would leave the batch untextured;
    // the material is invisible instead.
    const CTexture* base = m_units.empty() ? nullptr : m_units[0].GetTexture();
    // Only a base texture that exists without a GL name hides the batch. A material with no
    // stages, or no texture on its first one, goes on and draws.
    if (base && !base->HasName())
    {
        // Closing both masks is enough to hide the batch, so blending and the tests keep their
        // last values. The full path below sets both masks again for the next material.
        graphics->SetDepthMask(false);
        graphics->SetColourMask(0, 0, 0, 0);
        return;
    }

    graphics->SetBlendFunc(m_blendSource, m_blendDestination);
    // With the test off the function is GL_ALWAYS, because GL writes no depth at all while
    // GL_DEPTH_TEST is disabled, and m_depthSet may still ask for writes. GL_LEQUAL lets a later
    // batch at equal depth draw over an earlier one.
    graphics->SetDepthFunc(m_depthTest ? GL_LEQUAL : GL_ALWAYS);
    graphics->SetDepthMask(m_depthSet);
    graphics->SetColourMask(m_colourSet[0], m_colourSet[1], m_colourSet[2], m_colourSet[3]);
    // A threshold of 0 drops only fragments with alpha 0, and 0.5 keeps those above 0.5. A
    // negative one selects GL_ALWAYS, which ignores the reference value.
    graphics->SetAlphaFunc(m_alphaThreshold >= 0.0f ? GL_GREATER : GL_ALWAYS, m_alphaThreshold);
}

// The copy has no name and variant 0. Depth, masks and threshold are those of Create, so a copy of
// a null-style material does write colour and depth.
CRefPtr<CMaterial> CMaterial::Clone() const
{
    CRefPtr<CMaterial> copy = Create();
    copy->m_units = m_units;
    copy->m_blendSource = m_blendSource;
    copy->m_blendDestination = m_blendDestination;
    return copy;
}

bool CMaterial::HasStage(int stage) const
{
    return stage >= 0 && static_cast<size_t>(stage) < m_units.size();
}

void CMaterial::GrowUnits(size_t count)
{
    // Never shrinks, and stages already there keep their settings. Growing may move the vector's
    // storage, so references to single stages do not outlast a setter call.
    if (m_units.size() < count)
        m_units.resize(count);
}

CRefPtr<CTexture> CMaterial::GetTexture(int stage) const
{
    // A stage that does not exist gives an empty reference, so callers need no check of the stage
    // count first.
    return HasStage(stage) ? CRefPtr<CTexture>(m_units[stage].GetTexture()) : CRefPtr<CTexture>();
}

void CMaterial::SetTexture(int stage, CTexture* texture)
{
    if (stage < 0 || static_cast<size_t>(stage) >= UsableUnits())
        return;
    // Setting stage 2 on a material without stages makes stages 0 to 2, the lower two with default
    // settings.
    GrowUnits(static_cast<size_t>(stage) + 1);
    m_units[stage].SetTexture(texture);
}

void CMaterial::SetFilter(int stage, int filter)
{
    if (stage < 0 || static_cast<size_t>(stage) >= UsableUnits())
        return;
    GrowUnits(static_cast<size_t>(stage) + 1);
    m_units[stage].filter = filter;
}

void CMaterial::SetEnvMode(int stage, GLenum mode)
{
    if (stage < 0 || static_cast<size_t>(stage) >= UsableUnits())
        return;
    GrowUnits(static_cast<size_t>(stage) + 1);
    m_units[stage].envMode = mode;
}

void CMaterial::SetTextureMatrix(int stage, const Matrix4& matrix)
{
    if (stage < 0 || static_cast<size_t>(stage) >= UsableUnits())
        return;
    GrowUnits(static_cast<size_t>(stage) + 1);
    m_units[stage].matrix = matrix;
}

void CMaterial::SetBlend(GLenum source, GLenum destination)
{
    // Equal values return early, so setting the same blend on every frame does not make the cache
    // apply the material again.
    if (source == m_blendSource && destination == m_blendDestination)
        return;
    // The setter makes no GL call for the blend; the new factors reach GL when the cache next runs
    // Apply.
    m_blendSource = source;
    m_blendDestination = destination;
    ForgetInCache(this);
}

void CMaterial::SetDepthSet(bool on)
{
    if (on == m_depthSet)
        return;
    m_depthSet = on;
    ForgetInCache(this);
}

void CMaterial::SetDepthTest(bool on)
{
    if (on == m_depthTest)
        return;
    m_depthTest = on;
    ForgetInCache(this);
}

void CMaterial::SetColourSet(int red, int green, int blue, int alpha)
{
    if (red == m_colourSet[0] && green == m_colourSet[1] && blue == m_colourSet[2] && alpha == m_colourSet[3])
        return;
    // The values are stored as given; unlike Load, nothing here limits them to 0 and 1.
    m_colourSet[0] = red;
    m_colourSet[1] = green;
    m_colourSet[2] = blue;
    m_colourSet[3] = alpha;
    ForgetInCache(this);
}
