// The tutorial document's writer; see TutorialDocument.h.
#include "Puzzle/TutorialDocument.h"

#include "Core/FileSystem.h"
#include "Core/StringUtil.h"
#include "Core/Rule.h"

#include <cstdio>

namespace
{

// Turns a tutorial held in memory into XML text and saves it. ToText builds one string from front
// to back: the opening tag, the finger if there is one, then an element per step, which wraps a
// pane when the step has text. Several step attributes are left out when their field holds its
// unset value. Write hands the finished string to the file system, so nothing reaches the disk
// before the whole text exists.
std::string Number(float value)
{
    return FormatDecimal(value);
}

std::string List(std::initializer_list<float> values)
{
    std::string text;
    // The comma depends on whether text exists yet, so the first value gets none and four values
    // get three.
    for (float v : values)
        text += (text.empty() ? "" : ",") + Number(v);
    return text;
}

// The value is escaped here, so callers pass it raw; the name goes in as it stands and must
// already be a valid attribute name.
void Attribute(std::string& text, const char* name, const std::string& value)
{
    text += std::string(" ") + name + "=\"" + StringEscapeMarkup(value) + "\"";
}
} // namespace

std::string CTutorialDocument::ToText() const
{
    std::string text = "<tutorial";
    Attribute(text, "modal", modal ? "true" : "false");
    Attribute(text, "layer", layer);
    text += ">\n";
    if (finger)
    {
        text += "  <finger";
        Attribute(text, "angle", Number(fingerAngle));
        Attribute(text, "extent", List({fingerExtent.x, fingerExtent.y, fingerExtent.z, fingerExtent.w}));
        Attribute(text, "scale", Number(fingerScale));
        Attribute(text, "material", fingerMaterial);
        text += " />\n";
    }
    text += "  <steps>\n";
    for (const CTutorialStep& step : steps)
    {
        text += "    <step";
        Attribute(text, "duration", Number(step.duration));
        // Zero is a real delay and is written; only a negative one drops the attribute.
        if (step.skippableDelay >= 0.0f)
            Attribute(text, "skippabledelay", Number(step.skippableDelay));
        if (!step.advance.empty())
            Attribute(text, "advance", step.advance);
        if (step.pause)
            Attribute(text, "pause", "true");
        // The blur settings go out only with an imposter; on other steps they are dropped, even
        // when changed from their defaults.
        if (step.imposter)
        {
            Attribute(text, "imposter", "true");
            Attribute(text, "bluramount", Number(step.blurAmount));
            Attribute(text, "blurperiod", Number(step.blurPeriod));
        }
        if (!step.pose.IsNone())
            Attribute(text, "pose", step.pose.Format());
        if (step.moveFinger)
            Attribute(text, "finger", List({step.finger.x, step.finger.y, step.finger.z}));
        if (step.fingerShow >= 0)
            Attribute(text, "fingershow", step.fingerShow ? "true" : "false");
        // Without a pane the step closes itself, and the continue skips the closing tags that
        // belong to the nested form.
        if (step.paneText.empty())
        {
            text += " />\n";
            continue;
        }
        const Vector4<float>& p = step.panePlacement;
        text += ">\n      <pane origin=\"bottom,centre\" placement=\"" + List({p.x, p.y, p.z, p.w}) +
                "\" shadow-vector=\"-6,10\"\n            style=\"material:panel; shadow-material:panelshadow; "
                "shadow-colour:0.05,0.12,0.02,0.55; pane-transition:jump; transition-in:0.6; transition-out:0.3;\">\n";
        // The text casts no shadow of its own: it would take the pane's,
        // which smudges dark letters on the pale card.
        text += "        <div style=\"position:absolute; left:36; top:26; width:540; font-size:30; colour:#2d3f1b; "
                "shadow-colour:0,0,0,0; text-align:centre; transition:0;\">" +
                StringEscapeMarkup(step.paneText) + "</div>\n";
        text += "      </pane>\n    </step>\n";
    }
    text += "  </steps>\n";
    text += "</tutorial>\n";
    return text;
}

bool CTutorialDocument::Write(const std::string& path) const
{
    return CFileSystem::WriteFileSafely(path, ToText());
}
