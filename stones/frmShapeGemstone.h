#pragma once

#include "stones/ShapePickerForm.h"

namespace stones {

// The coloured-stone shape picker: the shapes and the ten cutting methods.
class frmShapeGemstone : public ShapePickerForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmShapeGemstone");
    frmShapeGemstone();
};

} // namespace stones
