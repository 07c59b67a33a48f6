/*
 * Sets up the program state the login tests run in and gives them direct access to the settings
 * database and the form stack. SetUp fills the program folder, makes it the data folder, clears
 * the current records and then installs the form factory before it resets the stack. TearDown
 * closes the database and resets the stack before it drops the factory and the table. The row
 * helpers open and close a database of their own, so they work without any form.
 */
#include "tests/logins/LoginFixture.h"
#include "tests/support/TempProgramFolder.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "settings/Logins.h"
#include "settings/SettingsDb.h"
#include "settings/frmLogins.h"
#include "settings/frmlogin.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace loginstest {

void LoginTest::SetUp()
{
    appshell::txtMessagesFile.clear();
    appshell::txtIniFile.clear();
    ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
    ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), home.filePath(QStringLiteral("marvane.MDB"))));
    // QFile::copy takes over the permissions of its source, so a read-only source would give a
    // copy that no login could be added to.
    QFile::setPermissions(home.filePath(QStringLiteral("marvane.MDB")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    appshell::SetDataFolder(home.path());
    QDir(home.path()).mkdir(QStringLiteral("PHOTOS"));

    appraisaldb::curLogin = appraisaldb::LoginRecord{};
    appraisaldb::curLogin.numLogin_Id = 0;
    appraisaldb::ClearCurrentLogin();
    appraisaldb::ClearPictureSelection();
    // Starts at 0 so that a test can tell a save by its change to -1.
    appraisaldb::numDataChanged = 0;

    table.add(QStringLiteral("frmLogins"), [] { return new settings::frmLogins; });
    table.add(QStringLiteral("frmLogin"), [] { return new settings::frmlogin; });
    table.add(QStringLiteral("frmIntro"), [] { return new StandInForm(QStringLiteral("frmIntro")); });
    table.add(QStringLiteral("frmIconDial"), [this] {
        auto* form = new StandInForm(QStringLiteral("frmIconDial"));
        // The action is looked up when the dialog loads, so a test can set it after SetUp.
        form->onLoad = [this] {
            if (iconDialogAction)
                iconDialogAction();
        };
        return form;
    });
    appshell::SetFormFactory(table.factory());
    appshell::InitFormStack();
}

void LoginTest::TearDown()
{
    settings::CloseSettingsDb();
    appshell::InitFormStack();
    appshell::SetFormFactory({});
    table.clear();
}

int32_t LoginTest::addLogin(const QString& name, const QString& password, const QString& pictureName)
{
    platform::jet::Database db = platform::jet::Database::Open(appshell::txtSettingsDbFile);
    platform::jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
    rs.AddNew();
    // AddNew has already given the row its number, so it can be read before Update.
    const int32_t id = rs.Field(QStringLiteral("numLogin_Id")).ToInt32();
    rs.SetField(QStringLiteral("txtName"), name);
    rs.SetField(QStringLiteral("numPassword"), settings::LoginChecksum(name, password));
    // The flag follows the name: 0 for an empty name, -1 for any other.
    rs.SetField(QStringLiteral("numPicture"), static_cast<int16_t>(pictureName.isEmpty() ? 0 : -1));
    rs.SetField(QStringLiteral("txtPicture"), pictureName);
    rs.Update();
    rs.Close();
    db.Close();
    return id;
}

int LoginTest::loginRowCount()
{
    platform::jet::Database db = platform::jet::Database::Open(appshell::txtSettingsDbFile);
    platform::jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
    const int count = rs.RecordCount();
    rs.Close();
    db.Close();
    return count;
}

QString LoginTest::photoPath(const QString& name) const
{
    // Nothing is put between the two parts, so txtPhotosPath must end in a separator.
    return appshell::txtPhotosPath + name;
}

void LoginTest::writePicture(const QString& path, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(path, "PNG"));
}

platform::ui::Form* LoginTest::top() const
{
    return appshell::TopForm();
}

QString LoginTest::topName() const
{
    // A negative top means an empty stack and gives an empty name.
    return appshell::frmStack.top >= 0
               ? appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName
               : QString();
}

} // namespace loginstest
