// CDebug: timed lines, circles and text labels for development, drawn over
// everything in the layer "debug" until each one expires on the application
// clock. Any code may add them; nothing in the game does.
#pragma once

#include "Core/Base.h"
#include "Core/Singleton.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>

class CDebug : public CBase, public CDrawing, public CSingleton<CDebug>
{
public:
    struct CLine
    {
        Vector2<float> from;
        Vector2<float> to;
        Vector4<float> colour;
        int32_t expiry = 0;  // application milliseconds
    };
    struct CLabel
    {
        Vector2<float> position;
        std::string text;
        int32_t expiry = 0;
    };
    // Prints a label (position, text) in opaque black; set by the text code.
    // Without one, labels still expire but show nothing.
    using LabelPrinter = std::function<void(const Vector2<float>& at, const std::string& text)>;

    // Registers the drawing in the "global" scope's layer "debug".
    CDebug();
    ~CDebug() override;

    // Lifetimes in seconds; 0 or less shows nothing and goes next frame.
    void AddLine(const Vector2<float>& from, const Vector2<float>& to, const Vector4<float>& colour, float lifetime);
    // 24 lines round the circle, one every 15 degrees.
    void AddCircle(const Vector2<float>& centre, float radius, const Vector4<float>& colour, float lifetime);
    void AddLabel(const Vector2<float>& at, const std::string& text, float lifetime);

    // Nothing was left to draw (what Draw drew is still listed).
    bool DrewInside(const Vector4<int>&) override { return m_lines.empty() && m_labels.empty(); }

    const std::list<CLine>& GetLines() const { return m_lines; }
    const std::list<CLabel>& GetLabels() const { return m_labels; }

    static void SetLabelPrinter(LabelPrinter printer) { LabelPrinterSlot() = std::move(printer); }

    // Drops what has expired and draws the rest, lines then labels, in the
    // order they were added.
    void Draw() override;
    // Nothing to show, nothing to change.
    bool IsStill() override { return m_lines.empty() && m_labels.empty(); }

private:
    static LabelPrinter& LabelPrinterSlot();
    static int32_t Expiry(float lifetime);

    std::list<CLine> m_lines;
    std::list<CLabel> m_labels;
};
