// CModeFrontEnd: the menu mode, shown over the pond "menu" with its music.
// The pond is made on the first activation and kept while the mode lives;
// the command "refresh" reloads it. The mode is also an input receiver of its
// own scope, and tells that scope "_activate" and "_deactivate".
#pragma once

#include "Core/Control.h"
#include "Core/Mode.h"
#include "Core/RefPtr.h"

class CPond;

class CModeFrontEnd : public CMode, public CControl
{
public:
    // The pond of the front end, under "pond/".
    static constexpr const char* kPond = "menu";

    explicit CModeFrontEnd(const std::string& name);
    ~CModeFrontEnd() override;

    void Activate() override;
    void Deactivate() override;
    // Never consumes: other receivers still see "refresh".
    bool OnCommand(const CControlEvent& e) override;

    CPond* GetPond() const { return m_pond.Get(); }
    // Why the pond's grid offers the player no pad to pick a puzzle by;
    // empty when it offers one. Without a pond, or a grid in it, it offers
    // none.
    std::string WhyNoPad() const;

private:
    void LoadPond();

    CRefPtr<CPond> m_pond;
    bool m_active = false;
};
