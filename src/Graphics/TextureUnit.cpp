// Texture stages and their reading from a document element; see TextureUnit.h.
#include "Graphics/TextureUnit.h"

#include "Core/NumberReader.h"

#include "Core/Rule.h"
#include "Core/StringUtil.h"
#include "Core/XmlNode.h"
#include "Graphics/OpenGL.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureSet.h"

#include <GLES/glext.h>

#include <cmath>

namespace
{
// One row of a word table. Several rows may share a value, which is how both spellings of colour
// are accepted.
struct CKeyword
{
    const char* word;
    GLenum value;
};

// The value of the first keyword equal to the word (ignoring case), or the
// fallback.
template <size_t N>
GLenum Lookup(const std::string& word, const CKeyword (&table)[N], GLenum fallback)
{
    // The array's length is deduced, so a table can gain rows without a count to update.
    for (const CKeyword& keyword : table)
        if (StringEqualNoCase(word, keyword.word))
            return keyword.value;
    return fallback;
}

// These are the stage's own filter numbers, not GL enums; Parse uses 2, linear, both for a missing
// attribute and for an unknown word.
const CKeyword kFilters[] = {{"point", 1}, {"linear", 2}, {"trilinear", 3}};
const CKeyword kEnvModes[] = {{"modulate", GL_MODULATE}, {"decal", GL_DECAL}, {"blend", GL_BLEND},
                              {"replace", GL_REPLACE},   {"add", GL_ADD},     {"combine", GL_COMBINE}};
const CKeyword kCombines[] = {{"modulate", GL_MODULATE},   {"replace", GL_REPLACE},     {"add", GL_ADD},
                              {"add_signed", GL_ADD_SIGNED}, {"interpolate", GL_INTERPOLATE},
                              {"dot3_rgb", GL_DOT3_RGB},     {"dot3_rgba", GL_DOT3_RGBA}};
const CKeyword kSources[] = {{"texture", GL_TEXTURE},
                             {"constant", GL_CONSTANT},
                             {"colour", GL_PRIMARY_COLOR},
                             {"color", GL_PRIMARY_COLOR},
                             {"previous", GL_PREVIOUS}};
const CKeyword kOperands[] = {{"src_colour", GL_SRC_COLOR},
                              {"src_color", GL_SRC_COLOR},
                              {"one_minus_src_colour", GL_ONE_MINUS_SRC_COLOR},
                              {"one_minus_src_color", GL_ONE_MINUS_SRC_COLOR},
                              {"src_alpha", GL_SRC_ALPHA},
                              {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA}};
// An alpha operand can only name alpha: GL refuses a colour operand there,
// so any other word takes the source's alpha.
const CKeyword kAlphaOperands[] = {{"src_alpha", GL_SRC_ALPHA}, {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA}};
const CKeyword kFormats[] = {{"rgba8", GL_RGBA},
                             {"rgba", GL_RGBA},
                             {"rgb8", GL_RGB},
                             {"rgb", GL_RGB},
                             {"luminancealpha", GL_LUMINANCE_ALPHA},
                             {"luminance", GL_LUMINANCE},
                             {"alpha8", GL_ALPHA},
                             {"alpha", GL_ALPHA}};

// Any word other than the clamp and mirror ones, misspelt ones included, gives repeat. The clamp
// value is asked of COpenGL at each call instead of being a constant here.
GLenum WrapMode(const std::string& word)
{
    if (StringEqualNoCase(word, "clamp") || StringEqualNoCase(word, "clamp_to_edge"))
        return COpenGL::Get()->GetClampMode();
    if (StringEqualNoCase(word, "mirror"))
        return 0x8370; // GL_MIRRORED_REPEAT
    return GL_REPEAT;
}

// The attribute's value read by `read`, or the default when it is absent or
// empty.
template <class T, class Read>
T ReadOr(CXmlNode& element, const char* name, T fallback, Read read)
{
    // The fallback covers only an absent or empty attribute; what an unknown word gives is decided
    // inside `read`. The two can differ: a missing "src1-rgb" gives GL_PREVIOUS, while an unknown
    // word there gives GL_TEXTURE.
    const std::string& text = element.GetAttribute(name);
    return text.empty() ? fallback : read(text);
}

// Texture coordinates and combiner scales are held to what a texture matrix
// takes without overflowing.
constexpr float kMaxCoordinate = 1.0e6f;
// GL ES 1.1 names texture units up to 31; a unit the device lacks is left
// out by the material.
constexpr int kMaxUnit = 31;
} // namespace

// The base copy brings over the plain texture pointer without counting it; SetTexture then takes
// this record's own reference and sets the pointer again from it.
CTextureUnit::CTextureUnit(const CTextureUnit& other) : CTextureStage(other), unit(other.unit)
{
    SetTexture(other.m_texture.Get());
}

CTextureUnit& CTextureUnit::operator=(const CTextureUnit& other)
{
    if (this != &other)
    {
        CTextureStage::operator=(other);
        unit = other.unit;
        SetTexture(other.m_texture.Get());
    }
    return *this;
}

// The body runs before m_texture is destroyed, so the stage's plain pointer is cleared while the
// reference is still held, and the base class is never left with a pointer to a texture this
// record has let go.
CTextureUnit::~CTextureUnit()
{
    texture = nullptr;
}

// Both pointers must change together: m_texture keeps the texture alive and `texture` is what the
// base stage sees. Writing to `texture` elsewhere would break that pairing. Null clears both.
void CTextureUnit::SetTexture(CTexture* newTexture)
{
    m_texture = newTexture;
    texture = newTexture;
}

// Takes the lengths of the first two axes of the stage matrix combined with the texture's own,
// times the storage size. The lengths ignore translation and sign, so a mirrored range still gives
// a positive size. A 300 texel wide image in 512 storage, with uvs showing half its width, gives
// 0.5 * 300 / 512 * 512 = 150. Nothing here realises the texture, so before its first bind the
// result rests on the size and matrix it holds until then.
Vector2<int> CTextureUnit::GetSize() const
{
    if (!m_texture)
        return Vector2<int>();
    Matrix4 combined = matrix;
    combined.Multiply(m_texture->GetTextureMatrix());
    const float across = std::sqrt(combined.m[0] * combined.m[0] + combined.m[1] * combined.m[1] +
                                   combined.m[2] * combined.m[2]);
    const float down = std::sqrt(combined.m[4] * combined.m[4] + combined.m[5] * combined.m[5] +
                                 combined.m[6] * combined.m[6]);
    const Vector2<int>& storage = m_texture->GetSize();
    // Adding 0.5 before the cast rounds to the nearest texel; plain truncation could lose one to
    // float error, turning 149.99 into 149.
    return Vector2<int>(static_cast<int>(across * static_cast<float>(storage.x) + 0.5f),
                        static_cast<int>(down * static_cast<float>(storage.y) + 0.5f));
}

// Words go through ReadOr and a keyword table, numbers through CNumberReader. An element that
// names no texture still yields a complete record, with a null texture and all its other settings
// read.
CTextureUnit CTextureUnit::Parse(CXmlNode& element)
{
    CTextureUnit record;
    CNumberReader numbers(element);
    // Each of these readers fixes the value an unknown word gives for one kind of attribute.
    const auto filters = [](const std::string& text) { return Lookup(text, kFilters, 2); };
    const auto envModes = [](const std::string& text) { return Lookup(text, kEnvModes, GL_MODULATE); };
    const auto combines = [](const std::string& text) { return Lookup(text, kCombines, GL_MODULATE); };
    const auto sources = [](const std::string& text) { return Lookup(text, kSources, GL_TEXTURE); };
    const auto colourOperands = [](const std::string& text) { return Lookup(text, kOperands, GL_SRC_COLOR); };
    const auto alphaOperands = [](const std::string& text) { return Lookup(text, kAlphaOperands, GL_SRC_ALPHA); };

    // A stage whose unit is no unit is dropped with the rest the GL has no
    // unit for, rather than laid over the base stage.
    record.unit = 0;
    const std::string& unit = element.GetAttribute("unit");
    if (!unit.empty() &&
        !numbers.CheckInt(unit, CNumberReader::Where(element, "unit"), 0, kMaxUnit, "the stage is dropped", record.unit))
        record.unit = -1;

    const std::string& name = element.GetAttribute("texture");
    if (!name.empty())
    {
        // FindOrLoad returns a temporary reference, which lasts to the end of this statement; by
        // then SetTexture has taken its own.
        record.SetTexture(CTextureSet::Get()->FindOrLoad(name).Get());
        CTexture* shared = record.GetTexture();
        // These settings go to the shared texture, not to this record, and a changed value
        // releases its GL objects. "format" and "mipmap" are applied even when absent, as 0 and
        // true, so an element without them overrides what an earlier one set. "compress" is
        // applied only when present and otherwise leaves the texture's mode alone.
        shared->SetInternalFormat(Lookup(element.GetAttribute("format"), kFormats, 0));
        shared->SetMipmaps(numbers.Bool(element, "mipmap", true));
        if (!element.GetAttribute("compress").empty())
            shared->SetCompressMode(numbers.Bool(element, "compress", false) ? CTexture::kCompressAlways
                                                                             : CTexture::kCompressNever);
    }

    const Vector4<float> uvs =
        numbers.Float4(element, "uvs", Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f), -kMaxCoordinate, kMaxCoordinate);
    // The values are one corner (x, y) and the opposite one (z, w). The scale is the extent
    // between them and the translation is the first corner: "0.25 0 0.75 1" gives a scale of 0.5
    // by 1 and a translation of 0.25, 0. A range given backwards gives a negative scale, which
    // mirrors the picture. The full range leaves the new record's matrix untouched.
    if (uvs != Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f))
    {
        record.matrix.Scale(Vector3<float>(uvs.z - uvs.x, uvs.w - uvs.y, 1.0f));
        record.matrix.Translate(Vector3<float>(uvs.x, uvs.y, 0.0f));
    }

    // ReadOr takes its return type from the fallback, so the GLenum casts here and below keep it
    // the type the word readers return.
    record.wrap = ReadOr(element, "clamp", GLenum(GL_REPEAT), WrapMode);
    record.filter = static_cast<int>(ReadOr(element, "filter", GLenum(2), filters));
    record.envMode = ReadOr(element, "mode", GLenum(GL_MODULATE), envModes);
    // The combiner's constant colour, which GL holds to [0, 1].
    record.colour = numbers.Float4(element, "colour", Vector4<float>(), 0.0f, 1.0f);

    // GL reads the combiner settings only in the "combine" mode. Left at their defaults they
    // multiply the texel by the previous stage's result, as plain "modulate" does. The third
    // source matters only to "interpolate", where it is the weight between the first two.
    record.combineRgb = ReadOr(element, "combine-rgb", GLenum(GL_MODULATE), combines);
    record.sourceRgb[0] = ReadOr(element, "src0-rgb", GLenum(GL_TEXTURE), sources);
    record.sourceRgb[1] = ReadOr(element, "src1-rgb", GLenum(GL_PREVIOUS), sources);
    record.sourceRgb[2] = ReadOr(element, "src2-rgb", GLenum(GL_CONSTANT), sources);
    record.operandRgb[0] = ReadOr(element, "operand0-rgb", GLenum(GL_SRC_COLOR), colourOperands);
    record.operandRgb[1] = ReadOr(element, "operand1-rgb", GLenum(GL_SRC_COLOR), colourOperands);
    // A combiner scale multiplies what the stage gives: 0 would blacken it.
    record.rgbScale = numbers.Float(element, "scale-rgb", 1.0f, CNumberReader::Above(0.0f), kMaxCoordinate);

    // Alpha is combined apart from the colour and has the same default sources, but its operands
    // are read through the alpha-only table.
    record.combineAlpha = ReadOr(element, "combine-alpha", GLenum(GL_MODULATE), combines);
    record.sourceAlpha[0] = ReadOr(element, "src0-alpha", GLenum(GL_TEXTURE), sources);
    record.sourceAlpha[1] = ReadOr(element, "src1-alpha", GLenum(GL_PREVIOUS), sources);
    record.sourceAlpha[2] = ReadOr(element, "src2-alpha", GLenum(GL_CONSTANT), sources);
    record.operandAlpha[0] = ReadOr(element, "operand0-alpha", GLenum(GL_SRC_ALPHA), alphaOperands);
    record.operandAlpha[1] = ReadOr(element, "operand1-alpha", GLenum(GL_SRC_ALPHA), alphaOperands);
    record.alphaScale = numbers.Float(element, "scale-alpha", 1.0f, CNumberReader::Above(0.0f), kMaxCoordinate);
    return record;
}
