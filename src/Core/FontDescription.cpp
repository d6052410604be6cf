// The font description document; see FontDescription.h.
#include "Core/FontDescription.h"

#include "Core/FileSystem.h"
#include "Core/Rule.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <cmath>

namespace
{
// An attribute as a float, or `fallback` when it is absent or empty.
float FloatOf(CXmlNode& node, const char* name, float fallback)
{
    const std::string& text = node.GetAttribute(name);
    return text.empty() ? fallback : ParseDecimalFloat(text.c_str());
}

int IntOf(CXmlNode& node, const char* name)
{
    const std::string& text = node.GetAttribute(name);
    return text.empty() ? 0 : ParseDecimalInt(text.c_str());
}

// Integral values are written without decimals, as the format's other
// producers do; fractions keep six.
std::string Number(float value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    return FormatDecimal(value);
}

bool Finite(float v)
{
    return std::isfinite(v);
}
} // namespace

bool CFontDescription::Read(CXmlNode& root, std::string& reason)
{
    CFontDescription fresh;
    if (CXmlNode* info = root.FindPath("info"))
    {
        fresh.face = info->GetAttribute("face");
        fresh.size = IntOf(*info, "size");
    }
    CXmlNode* common = root.FindPath("common");
    if (!common)
    {
        *this = fresh;
        return true;
    }
    fresh.hasCommon = true;
    fresh.scaleW = FloatOf(*common, "scaleW", 1024.0f);
    fresh.scaleH = FloatOf(*common, "scaleH", 1024.0f);
    fresh.lineHeight = FloatOf(*common, "lineHeight", 256.0f);
    fresh.base = FloatOf(*common, "base", 128.0f);
    // Every length is divided by the page size and every run is scaled by
    // the inverse line height: none of them may be zero or beyond reason.
    if (!(fresh.scaleW > 0.0f) || !(fresh.scaleH > 0.0f) || !Finite(fresh.scaleW) || !Finite(fresh.scaleH))
    {
        reason = "the page size is not a positive number";
        return false;
    }
    if (!(fresh.lineHeight > 0.0f) || !Finite(fresh.lineHeight) || !Finite(fresh.base))
    {
        reason = "the line height is not a positive number";
        return false;
    }

    if (CXmlNode* pages = root.FindPath("pages"))
    {
        for (CXmlNode* page = pages->FirstChild(); page; page = page->NextSibling())
        {
            if (page->Name() != "page")
                continue;
            const std::string& file = page->GetAttribute("file");
            if (file.empty())
            {
                reason = "page " + std::to_string(fresh.pages.size()) + " names no file";
                return false;
            }
            fresh.pages.push_back(file);
        }
    }

    if (CXmlNode* chars = root.FindPath("chars"))
    {
        for (CXmlNode* node = chars->FirstChild(); node; node = node->NextSibling())
        {
            if (node->Name() != "char")
                continue;
            CChar c;
            c.id = IntOf(*node, "id");
            c.page = IntOf(*node, "page");
            c.x = FloatOf(*node, "x", 0.0f);
            c.y = FloatOf(*node, "y", 0.0f);
            c.width = FloatOf(*node, "width", 0.0f);
            c.height = FloatOf(*node, "height", 0.0f);
            c.xoffset = FloatOf(*node, "xoffset", 0.0f);
            c.yoffset = FloatOf(*node, "yoffset", 0.0f);
            c.xadvance = FloatOf(*node, "xadvance", 0.0f);
            for (float v : {c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance})
                if (!Finite(v))
                {
                    reason = "glyph " + std::to_string(c.id) + " has a metric that is not a finite number";
                    return false;
                }
            fresh.chars.push_back(c);
        }
    }

    if (CXmlNode* kernings = root.FindPath("kernings"))
    {
        for (CXmlNode* node = kernings->FirstChild(); node; node = node->NextSibling())
        {
            if (node->Name() != "kerning")
                continue;
            CKerning k;
            k.first = IntOf(*node, "first");
            k.second = IntOf(*node, "second");
            k.amount = FloatOf(*node, "amount", 0.0f);
            if (!Finite(k.amount))
            {
                reason = "a kerning amount is not a finite number";
                return false;
            }
            fresh.kernings.push_back(k);
        }
    }
    *this = std::move(fresh);
    return true;
}

bool CFontDescription::ReadFile(const std::string& path, std::string& reason)
{
    if (!CFileSystem::Exists(path))
    {
        reason = "no such file";
        return false;
    }
    CXmlHandle document;
    std::string why;
    if (!CXmlNode::LoadFile(document, path, CFileSystem::kLocAsIs, &why) || !document.Root())
    {
        reason = "not a well-formed document" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    return Read(*document.Root(), reason);
}

void CFontDescription::Write(CXmlNode& root) const
{
    CXmlNode* info = root.AddChild("info");
    info->SetAttribute("face", face);
    info->SetAttribute("size", std::to_string(size));
    if (hasCommon)
    {
        CXmlNode* common = root.AddChild("common");
        common->SetAttribute("lineHeight", Number(lineHeight));
        common->SetAttribute("base", Number(base));
        common->SetAttribute("scaleW", Number(scaleW));
        common->SetAttribute("scaleH", Number(scaleH));
        common->SetAttribute("pages", std::to_string(pages.size()));
    }
    CXmlNode* pageList = root.AddChild("pages");
    for (size_t i = 0; i < pages.size(); ++i)
    {
        CXmlNode* page = pageList->AddChild("page");
        page->SetAttribute("id", std::to_string(i));
        page->SetAttribute("file", pages[i]);
    }
    CXmlNode* charList = root.AddChild("chars");
    charList->SetAttribute("count", std::to_string(chars.size()));
    for (const CChar& c : chars)
    {
        CXmlNode* node = charList->AddChild("char");
        node->SetAttribute("id", std::to_string(c.id));
        node->SetAttribute("x", Number(c.x));
        node->SetAttribute("y", Number(c.y));
        node->SetAttribute("width", Number(c.width));
        node->SetAttribute("height", Number(c.height));
        node->SetAttribute("xoffset", Number(c.xoffset));
        node->SetAttribute("yoffset", Number(c.yoffset));
        node->SetAttribute("xadvance", Number(c.xadvance));
        node->SetAttribute("page", std::to_string(c.page));
    }
    CXmlNode* kerningList = root.AddChild("kernings");
    kerningList->SetAttribute("count", std::to_string(kernings.size()));
    for (const CKerning& k : kernings)
    {
        CXmlNode* node = kerningList->AddChild("kerning");
        node->SetAttribute("first", std::to_string(k.first));
        node->SetAttribute("second", std::to_string(k.second));
        node->SetAttribute("amount", Number(k.amount));
    }
}

bool CFontDescription::WriteFile(const std::string& path) const
{
    CXmlHandle document;
    document.Reset(new CXmlNode("font"), path);
    Write(*document.Root());
    return CXmlNode::Save(document, path, CFileSystem::kLocAsIs);
}
