// Fuzz target of the font description: arbitrary bytes read as a font
// description, written back with the game's writer and read again (a second
// round must give the same bytes), and loaded as a font through the real
// path, which then lays out and measures a few texts. A font must load
// exactly when its description reads.
#include "FuzzTarget.h"

#include "Core/FileSystem.h"
#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/Font.h"
#include "Core/FontDescription.h"
#include "Graphics/MaterialSet.h"
#include "Graphics/TextureSet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Values the XML writer cannot put back as they were.
bool Writable(const std::string& text)
{
    return text.find_first_of("\"<>") == std::string::npos;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

FROG_FUZZ_TARGET(FontDescription)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    std::error_code ignored;
    std::filesystem::create_directories(dir + "data/fonts", ignored);
    const std::string path = Fuzz::WriteFile(dir + "data/fonts/fuzz.fnt", data, size);
    if (path.empty())
        return 0;

    CFontDescription description;
    std::string reason;
    const bool read = description.ReadFile(path, reason);
    if (!read && reason.empty())
        std::abort(); // a failure must say why

    if (read)
    {
        bool writable = Writable(description.face);
        for (const std::string& page : description.pages)
            writable = writable && Writable(page);
        if (writable)
        {
            const std::string first = dir + "data/fonts/first.fnt";
            const std::string second = dir + "data/fonts/second.fnt";
            CFontDescription again;
            CFontDescription third;
            if (!description.WriteFile(first) || !again.ReadFile(first, reason) || !again.WriteFile(second) ||
                !third.ReadFile(second, reason))
                std::abort(); // what the writer wrote does not read back
            if (Slurp(first) != Slurp(second) || again.chars.size() != description.chars.size() ||
                again.kernings.size() != description.kernings.size() || again.pages != description.pages)
                std::abort();
            std::remove(first.c_str());
            std::remove(second.c_str());
        }
    }

    // Page images are never there: a description naming pages cannot load.
    CRefPtr<CFont> font = CFont::Create("fuzz", CFont::kItalic);
    if (font->IsLoaded() != (read && description.pages.empty()))
        std::abort();
    for (const char* text : {"Frog", "A\nB\n\n", "\xC3\xA9t\xC3", "\xF0\x9F\x90\xB8 pond", ""})
    {
        font->MeasureText(text, 16.0f);
        CRefPtr<CPrint> run = font->GetPrint(text, false);
        run->SetGlowColour(Vector4<float>(1, 1, 1, 1), 1);
        run->ApplyColours();
        run->ApplyLayout();
    }
    font.Reset();
    std::remove(path.c_str());
    CMaterialSet::Factory(false);
    CTextureSet::Factory(false);
    return 0;
}
