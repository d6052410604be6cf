// The font description document; see FontDescription.h.
#include "Core/FontDescription.h"

#include "Core/FileSystem.h"
#include "Core/NumberReader.h"
#include "Core/Rule.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"

#include <cmath>

namespace
{
// The longest side of a page, and the most a metric may reach, in pixels.
constexpr float kMaxPixels = 65536.0f;
// The highest character code, and the most pages a font may have.
constexpr int kMaxCode = 0x10FFFF;
constexpr int kMaxPages = 255;

// How lines name a font file: its folder and name ("fonts/sans.fnt").
std::string LineName(const std::string& path)
{
    // "data/fonts/sans.fnt" gives "fonts/sans.fnt". A slash at position 0 is handled first,
    // because slash - 1 would wrap round to npos and search the whole path again.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return path;
    const size_t before = path.rfind('/', slash - 1);
    return path.substr(before == std::string::npos ? 0 : before + 1);
}

bool HasControlByte(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Integral values are written without decimals, as the format's other
// producers do; fractions keep six.
std::string Number(float value)
{
    // 12.0 becomes "12", while 12.5 goes to FormatDecimal. The 1e9 limit keeps infinity and huge
    // values away from the integer cast, which could not hold them; NaN fails the first test.
    if (value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    return FormatDecimal(value);
}
} // namespace

bool CFontDescription::Read(CXmlNode& root, std::string& reason)
{
    CNumberReader numbers(root);
    return Read(root, numbers, reason);
}

// Everything is gathered in a local description that replaces this one only on success, so a false
// result leaves the object as it was, and nothing from an earlier read survives a successful one.
bool CFontDescription::Read(CXmlNode& root, CNumberReader& numbers, std::string& reason)
{
    CFontDescription fresh;
    if (CXmlNode* info = root.FindPath("info"))
    {
        fresh.face = info->GetAttribute("face");
        fresh.size = numbers.Int(*info, "size", 0, -1000, 1000);
    }
    CXmlNode* common = root.FindPath("common");
    // A document without this element still succeeds, with only the face and size read; its pages,
    // chars and kernings are not looked at.
    if (!common)
    {
        *this = fresh;
        return true;
    }
    fresh.hasCommon = true;
    // Every length is divided by the page size and every run is scaled by
    // the inverse line height: none of them may be zero or beyond reason.
    fresh.scaleW = numbers.Float(*common, "scaleW", 1024.0f, 1.0f, kMaxPixels);
    fresh.scaleH = numbers.Float(*common, "scaleH", 1024.0f, 1.0f, kMaxPixels);
    fresh.lineHeight = numbers.Float(*common, "lineHeight", 256.0f, 1.0f, kMaxPixels);
    // Unlike the three lengths above, the base may be zero or negative.
    fresh.base = numbers.Float(*common, "base", 128.0f, -kMaxPixels, kMaxPixels);

    if (CXmlNode* pages = root.FindPath("pages"))
    {
        // A page's number is its place among the page elements, counted from 0; its id attribute
        // is not read. Other elements in between do not use up a number.
        for (CXmlNode* page = pages->FirstChild(); page; page = page->NextSibling())
        {
            if (page->Name() != "page")
                continue;
            const std::string& file = page->GetAttribute("file");
            // The whole read fails here, since skipping the page would shift the number of each
            // one after it and chars would point at the wrong image. A fault in the third page is
            // reported as "page 2".
            if (file.empty())
            {
                reason = "page " + std::to_string(fresh.pages.size()) + " names no file";
                return false;
            }
            // A NUL would end the name where the file system reads it, so the
            // font would take the fonts folder itself for its page image.
            if (HasControlByte(file))
            {
                reason = "page " + std::to_string(fresh.pages.size()) + " names the file " +
                         CNumberReader::Quoted(file) + ", which holds a control byte";
                return false;
            }
            fresh.pages.push_back(file);
        }
    }

    if (CXmlNode* chars = root.FindPath("chars"))
    {
        // Chars are kept in document order and duplicate ids are not merged. A document without a
        // chars element simply yields an empty list.
        for (CXmlNode* node = chars->FirstChild(); node; node = node->NextSibling())
        {
            if (node->Name() != "char")
                continue;
            CChar c;
            c.id = numbers.Int(*node, "id", 0, 0, kMaxCode);
            // The limit passed is kMaxPages, not the number of pages read above, so a char can
            // name a page that the list lacks.
            c.page = numbers.Int(*node, "page", 0, 0, kMaxPages);
            c.x = numbers.Float(*node, "x", 0.0f, -kMaxPixels, kMaxPixels);
            c.y = numbers.Float(*node, "y", 0.0f, -kMaxPixels, kMaxPixels);
            c.width = numbers.Float(*node, "width", 0.0f, -kMaxPixels, kMaxPixels);
            c.height = numbers.Float(*node, "height", 0.0f, -kMaxPixels, kMaxPixels);
            c.xoffset = numbers.Float(*node, "xoffset", 0.0f, -kMaxPixels, kMaxPixels);
            c.yoffset = numbers.Float(*node, "yoffset", 0.0f, -kMaxPixels, kMaxPixels);
            c.xadvance = numbers.Float(*node, "xadvance", 0.0f, -kMaxPixels, kMaxPixels);
            fresh.chars.push_back(c);
        }
    }

    if (CXmlNode* kernings = root.FindPath("kernings"))
    {
        for (CXmlNode* node = kernings->FirstChild(); node; node = node->NextSibling())
        {
            if (node->Name() != "kerning")
                continue;
            // The pair is ordered: first then second is a different entry from second then first.
            // Neither code is looked up among the chars.
            CKerning k;
            k.first = numbers.Int(*node, "first", 0, 0, kMaxCode);
            k.second = numbers.Int(*node, "second", 0, 0, kMaxCode);
            k.amount = numbers.Float(*node, "amount", 0.0f, -kMaxPixels, kMaxPixels);
            fresh.kernings.push_back(k);
        }
    }
    *this = std::move(fresh);
    return true;
}

bool CFontDescription::ReadFile(const std::string& path, std::string& reason)
{
    // Tested apart from loading so that a missing file gets a reason of its own. Exists also
    // answers true for a pipe or device, which therefore goes on to LoadFile.
    if (!CFileSystem::Exists(path))
    {
        reason = "no such file";
        return false;
    }
    CXmlHandle document;
    std::string why;
    // kLocAsIs takes the path as it stands, where the other location codes add ".xml" to a name.
    // The test of Root() guards the dereference below.
    if (!CXmlNode::LoadFile(document, path, CFileSystem::kLocAsIs, &why) || !document.Root())
    {
        reason = "not a well-formed document" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    // Built from the shortened path instead of the root node, so this reader carries the font
    // file's name.
    CNumberReader numbers(LineName(path));
    return Read(*document.Root(), numbers, reason);
}

// Adds children to the root without removing any, so it expects a root that has none yet. Only
// what the fields hold is written: attributes that Read does not take in are lost when a font is
// loaded and saved again.
void CFontDescription::Write(CXmlNode& root) const
{
    CXmlNode* info = root.AddChild("info");
    info->SetAttribute("face", face);
    info->SetAttribute("size", std::to_string(size));
    // Without this element, Read stops after the info when it loads the result, even though the
    // lists below are still written.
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
        // The index serves as the id, matching the way Read numbers pages by position.
        page->SetAttribute("id", std::to_string(i));
        page->SetAttribute("file", pages[i]);
    }
    CXmlNode* charList = root.AddChild("chars");
    // Taken from the list itself, so it agrees with the elements that follow; Read goes by the
    // elements and ignores the count.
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
    // The root has to be in place before Write, which fills it through Root(). The document is
    // complete before Save is called, and Save's result is the only sign of failure.
    document.Reset(new CXmlNode("font"), path);
    Write(*document.Root());
    return CXmlNode::Save(document, path, CFileSystem::kLocAsIs);
}
