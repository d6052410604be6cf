// The puzzle document's writer; see PuzzleDocument.h.
#include "Puzzle/PuzzleDocument.h"

#include "Core/FileStream.h"
#include "Core/Rule.h"

#include <cstdio>

namespace
{
// Titles are ours and plain words, but a writer must not emit broken markup.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}
} // namespace

std::string CPuzzleDocument::ToText() const
{
    std::string text = "<puzzle";
    if (!title.empty())
        text += " title=\"" + Escape(title) + "\"";
    text += " unlocks=\"" + std::to_string(unlocks) + "\">\n";
    text += "  <frog species=\"" + Escape(species) + "\" />\n";
    text += "  <layout>\n";
    for (const Vector2<int>& knob : knobs)
        text += "    <knob position=\"" + std::to_string(knob.x) + "," + std::to_string(knob.y) + "\" />\n";
    text += "  </layout>\n";
    text += "  <home pose=\"" + home.Format() + "\" />\n";
    text += "  <goal pose=\"" + goal.Format() + "\" />\n";
    text += "  <pond template=\"" + Escape(pondTemplate) + "\" />\n";
    std::string difficultyText = FormatDecimal(difficulty);
    text += "  <hint";
    if (!instructions.empty())
        text += " instructions=\"" + Escape(instructions) + "\"";
    text += " difficulty=\"" + difficultyText + "\">\n";
    for (CPose step : steps)
        text += "    <step pose=\"" + step.Format() + "\" />\n";
    text += "  </hint>\n";
    text += "</puzzle>\n";
    return text;
}

bool CPuzzleDocument::Write(const std::string& path) const
{
    const std::string text = ToText();
    const std::string temporary = path + ".tmp";
    {
        CFileStream file;
        if (!file.Open(temporary, CFileStream::kOpenWrite))
            return false;
        const bool written = file.Write(text.data(), text.size());
        if (!file.Close() || !written)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
