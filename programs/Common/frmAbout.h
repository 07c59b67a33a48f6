#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace programs {

// The about window: the program's version and build, and the owner it is registered to.
class frmAbout : public platform::ui::Form {
    Q_OBJECT
public:
    frmAbout();

    void Load() override;
    void cmdOK_Click();

    QLabel* lblVersion_Number = nullptr;
    QLabel* lblRevision_Number = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblAddress = nullptr;
    QPushButton* cmdOK = nullptr;
};

// The build's version: major, minor and revision in decimal digits joined by "." ("8.0.0").
QString BuildVersionText();

} // namespace programs
