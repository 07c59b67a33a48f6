#pragma once

#include "stones/ShapePickerForm.h"

namespace stones {

// The diamond shape picker: round and fancy shapes, no cutting method.
class frmShapeDiamond : public ShapePickerForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmShapeDiamond");
    frmShapeDiamond();
};

} // namespace stones
