// The puzzle document's writer; see PuzzleDocument.h.
#include "Puzzle/PuzzleDocument.h"

#include "Core/FileSystem.h"
#include "Core/StringUtil.h"
#include "Core/Rule.h"

#include <cstdio>

// Appends the XML piece by piece to one string, which Write hands to the file system whole, so
// both methods give the same text. Free text passes through StringEscapeMarkup, while numbers and
// stances go in as formatted.
std::string CPuzzleDocument::ToText() const
{
    std::string text = "<puzzle";
    if (!title.empty())
        text += " title=\"" + StringEscapeMarkup(title) + "\"";
    text += " unlocks=\"" + std::to_string(unlocks) + "\">\n";
    text += "  <frog species=\"" + StringEscapeMarkup(species) + "\" />\n";
    text += "  <layout>\n";
    for (const Vector2<int>& knob : knobs)
        text += "    <knob position=\"" + std::to_string(knob.x) + "," + std::to_string(knob.y) + "\" />\n";
    text += "  </layout>\n";
    text += "  <home pose=\"" + home.Format() + "\" />\n";
    text += "  <goal pose=\"" + goal.Format() + "\" />\n";
    text += "  <pond template=\"" + StringEscapeMarkup(pondTemplate) + "\" />\n";
    std::string difficultyText = FormatDecimal(difficulty);
    text += "  <hint";
    if (!instructions.empty())
        text += " instructions=\"" + StringEscapeMarkup(instructions) + "\"";
    text += " difficulty=\"" + difficultyText + "\">\n";
    // Only steps may go inside the hint, since CPuzzle::Load takes par from its child count minus
    // one: four steps read back as a par of 3.
    for (CPose step : steps)
        text += "    <step pose=\"" + step.Format() + "\" />\n";
    text += "  </hint>\n";
    text += "</puzzle>\n";
    return text;
}

bool CPuzzleDocument::Write(const std::string& path) const
{
    return CFileSystem::WriteFileSafely(path, ToText());
}
