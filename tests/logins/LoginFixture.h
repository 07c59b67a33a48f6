#pragma once

#include "appshell/FormTable.h"
#include "platform/ui/Form.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QString>

#include <functional>

namespace loginstest {

// A form of the table that stands for a window these tests do not drive (the start menu, the image
// dialog): it records its activations and runs an optional action when it loads.
class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    void Load() override
    {
        ++loads;
        if (onLoad)
            onLoad();
    }
    void Activate() override { ++activations; }
    int loads = 0;
    int activations = 0;
    std::function<void()> onLoad;
};

// The program folder as data folder, with the shipped message file and settings database, an empty
// PHOTOS folder, the login forms in the form table and stand-ins for "frmIntro" and "frmIconDial".
class LoginTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a login row directly (name, password, picture file name in PHOTOS or "").
    int32_t addLogin(const QString& name, const QString& password, const QString& pictureName = QString());
    int loginRowCount();
    QString photoPath(const QString& name) const;
    void writePicture(const QString& path, int width = 40, int height = 30) const;

    platform::ui::Form* top() const;
    QString topName() const;

    testsupport::ScriptedUi ui;
    appshell::FormTable table;
    std::function<void()> iconDialogAction; // run when the stand-in image dialog loads
};

} // namespace loginstest
