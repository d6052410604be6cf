// CFlapTongue: what a flap of the frog's body asks of a tongue it carries:
// thrown at the fly on a win, called back, and drawn through the flap's
// picture-to-board matrix in each of the body's draw modes. The tongue's own
// code derives from it and installs the maker that reads a "tongue" element;
// until one is installed, flaps carry no tongue.
#pragma once

#include "Core/Base.h"
#include "Core/Matrix.h"
#include "Core/RefPtr.h"
#include "Core/Vector.h"

class CXmlNode;

class CFlapTongue : public CBase
{
public:
    virtual void Throw() = 0;
    virtual void Cancel() = 0;
    // Modes as the flap's: 0 lit, 1 shadow (offset is the pass's light
    // offset), 2 silhouette; bounds, when given, grow around what is drawn.
    virtual void Draw(const Matrix3& pictureToBoard, int mode, const Vector3<float>& offset,
                      Vector4<float>* bounds) = 0;

    using Maker = CRefPtr<CFlapTongue> (*)(CXmlNode& element);
    static void SetMaker(Maker maker);
    static Maker GetMaker();
};
