// Fuzz target of the streaming XML reader: a document file of arbitrary bytes
// read tag by tag to its end, then walked again with the element moves the
// move table's reader makes. Every step must either move on or stop.
#include "FuzzTarget.h"

#include "Core/XmlReader.h"

#include <cstdio>
#include <cstdlib>

FROG_FUZZ_TARGET(XmlReader)
{
    const std::string& dir = Fuzz::UseScratchInstall();
    const std::string path = Fuzz::WriteFile(dir + "fuzz-xmlreader.xml", data, size);
    if (path.empty())
        return 0;

    // Each tag takes at least one byte, so more tags than bytes is a loop.
    {
        CXmlReader reader(path);
        size_t tags = 0;
        while (!reader.AtEnd())
        {
            reader.ParseAttributes();
            reader.GetAttribute("from");
            if (++tags > size + 2)
                std::abort();
            if (!reader.ReadTag())
                break;
        }
    }

    {
        CXmlReader reader(path);
        size_t steps = 0;
        while (!reader.AtEnd() && ++steps < 4 * size + 16)
        {
            const std::string name = reader.GetName();
            switch ((steps + name.size()) % 5)
            {
            case 0: reader.Enter(); break;
            case 1: reader.NextSibling(); break;
            case 2: reader.FindTag(name.empty() || name[0] == '/' ? "reach" : name); break;
            case 3: reader.FindChild(name.empty() || name[0] == '/' ? "reach" : name); break;
            default: reader.ReadTag(); break;
            }
            reader.IsSelfClosing();
            reader.IsClosing();
        }
    }
    std::remove(path.c_str());
    return 0;
}
