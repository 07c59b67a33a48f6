/*
 * Drives the login list and the login editor through their named buttons and boxes, and checks the
 * messages shown, the form on top of the stack, the stored rows and the files in PHOTOS. A click
 * can open or close a form, so the helpers look for a control on the form that is on top at that
 * moment. Answers to messages are queued before the step that asks. Stored rows are read through a
 * separately opened database, so they show what was saved and not what the list holds.
 */
#include "tests/logins/LoginFixture.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/ui/FlexGrid.h"
#include "settings/Logins.h"
#include "settings/frmLogins.h"
#include "settings/frmlogin.h"
#include "tests/support/FailedSave.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <sys/wait.h>
#include <unistd.h>

namespace loginstest {
namespace {

using platform::ui::MsgResult;

class LoginFormsTest : public LoginTest {
protected:
    // Gives null after a failed expectation when another form is on top, so callers assert the
    // result before using it. ASSERT_NE cannot stand here, because it needs a function that
    // returns void.
    settings::frmLogins* openList()
    {
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
        auto* list = qobject_cast<settings::frmLogins*>(top());
        EXPECT_NE(list, nullptr);
        return list;
    }
    settings::frmlogin* editor() const { return qobject_cast<settings::frmlogin*>(top()); }

    // Needs a form on the stack. The search goes by type and object name through all levels of
    // children, and a name that is not found fails the test and gives null.
    template <typename T> T* control(const QString& name) const
    {
        T* found = top()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) const { control<QPushButton>(name)->click(); }
    // setText replaces the whole text and emits textChanged but not textEdited, so a form sees
    // this input only through the former.
    void type(const QString& name, const QString& text) const { control<QLineEdit>(name)->setText(text); }

    // One row of 11Logins as stored: the password is a checksum, and picture is 0 for none or -1
    // for one.
    struct Row {
        int32_t id;
        QString name;
        int32_t password;
        int16_t picture;
        QString pictureName;
    };
    // Gives the rows in the order the recordset yields them, without sorting, unlike the list
    // form, which shows them by name.
    std::vector<Row> rows()
    {
        platform::jet::Database db = platform::jet::Database::Open(appshell::txtSettingsDbFile);
        platform::jet::Recordset rs = db.OpenRecordset(QStringLiteral("11Logins"));
        std::vector<Row> result;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            result.push_back({rs.Field(QStringLiteral("numLogin_Id")).ToInt32(),
                              rs.Field(QStringLiteral("txtName")).ToText(),
                              rs.Field(QStringLiteral("numPassword")).ToInt32(),
                              rs.Field(QStringLiteral("numPicture")).ToInt16(),
                              rs.Field(QStringLiteral("txtPicture")).ToText()});
        }
        rs.Close();
        db.Close();
        return result;
    }
};

TEST_F(LoginFormsTest, EmptyListOffersAddAndSelectOnTheEmptyRowOpensTheEditor)
{
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    // The grid has a header row and one empty row besides the logins: 0 logins give 2 rows, 3
    // logins give 5.
    EXPECT_EQ(list->grdLogins->Rows(), 2);
    EXPECT_EQ(list->grdLogins->TextMatrix(0, 1), QStringLiteral("Appraiser Name and Title"));
    // With no login to select, Add is the default button; once there are logins it is cmdUpdate.
    EXPECT_EQ(list->DefaultButton(), list->cmdAdd);
    EXPECT_EQ(list->LoginCount(), 0);

    click(QStringLiteral("cmdUpdate"));
    EXPECT_EQ(topName(), QStringLiteral("frmLogin"));
    // The editor opened from the empty row works on a login that has no row yet, marked by the
    // number -1.
    EXPECT_EQ(appraisaldb::curLogin.numLogin_Id, -1);
}

TEST_F(LoginFormsTest, ListIsSortedByNameWithPointerOnTheLastLogin)
{
    addLogin(QStringLiteral("Zoe Brown"), QString());
    // The small "a" tells the sort orders apart: by character code "adam" would come after "Zoe",
    // but the list ignores case and puts it first.
    addLogin(QStringLiteral("adam Smith, G.G."), QString());
    addLogin(QStringLiteral("Mary Jones"), QString());
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->grdLogins->Rows(), 5);
    EXPECT_EQ(list->grdLogins->TextMatrix(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(list->grdLogins->TextMatrix(1, 1), QStringLiteral("adam Smith, G.G."));
    EXPECT_EQ(list->grdLogins->TextMatrix(3, 1), QStringLiteral("Zoe Brown"));
    EXPECT_EQ(list->grdLogins->TextMatrix(4, 1), QString());
    EXPECT_EQ(list->DefaultButton(), list->cmdUpdate);
    // The pointer starts on the last login, row 3, and not on the empty row 4.
    EXPECT_EQ(list->SelectedRow(), 3);
    EXPECT_EQ(list->grdLogins->Row(), 3);
    for (int r = 1; r <= 4; ++r) {
        const QTableWidgetItem* cell = list->grdLogins->item(r, 0);
        // The icon must be on row 3 and on no other, so the loop also covers the empty row.
        EXPECT_EQ(cell && !cell->icon().isNull(), r == 3) << r;
    }
    // A click moves the pointer.
    list->grdLogins_Click(1);
    EXPECT_TRUE(!list->grdLogins->item(1, 0)->icon().isNull());
    EXPECT_TRUE(list->grdLogins->item(3, 0)->icon().isNull());
}

TEST_F(LoginFormsTest, SelectChecksThePassword)
{
    addLogin(QStringLiteral("Ann Lee"), QStringLiteral("secret"));
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);

    // A wrong password leaves the list on top with the typed text still in its box, so the user
    // can correct it.
    type(QStringLiteral("txtcheckPass"), QStringLiteral("wrong"));
    ui.messages.answer(MsgResult::OK);
    click(QStringLiteral("cmdUpdate"));
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.last().request.text.startsWith(QStringLiteral("Log3")));
    EXPECT_TRUE(ui.messages.last().request.text.endsWith(QStringLiteral("Ann Lee")));
    EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
    EXPECT_EQ(list->txtcheckPass->text(), QStringLiteral("wrong"));

    // The blanks around the word do not count. A match opens the next form, empties the box and
    // hides the list.
    type(QStringLiteral("txtcheckPass"), QStringLiteral(" secret "));
    click(QStringLiteral("cmdUpdate"));
    EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
    EXPECT_EQ(appraisaldb::curLogin.txtName, QStringLiteral("Ann Lee"));
    EXPECT_TRUE(list->txtcheckPass->text().isEmpty());
    EXPECT_FALSE(list->Visible());
}

TEST_F(LoginFormsTest, EmptyPasswordAcceptsABoxOfBlanks)
{
    addLogin(QStringLiteral("Bo Kim"), QString());
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    // Blanks are left out of the password checksum, so three of them equal an empty password.
    type(QStringLiteral("txtcheckPass"), QStringLiteral("   "));
    click(QStringLiteral("cmdUpdate"));
    EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
}

TEST_F(LoginFormsTest, AddedLoginIsStoredAsChecksumAndListedOnReturn)
{
    addLogin(QStringLiteral("Zoe Brown"), QString());
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    click(QStringLiteral("cmdAdd"));
    ASSERT_EQ(topName(), QStringLiteral("frmLogin"));
    settings::frmlogin* form = editor();
    // Window frames differ by a few pixels between window systems.
    EXPECT_NEAR(form->Width(), settings::frmlogin::kNarrowWidth, 120);
    // The blanks at both ends of the name are dropped before it is stored, while those inside it
    // stay.
    type(QStringLiteral("txtName"), QStringLiteral("  Jane Doe, G.G. "));
    type(QStringLiteral("txtPassword"), QStringLiteral("pa ss"));
    click(QStringLiteral("cmdOK"));

    EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    // Zoe's row was added first, so the new login is the second one in table order, although the
    // list shows it first.
    const Row& added = stored[1];
    EXPECT_EQ(added.name, QStringLiteral("Jane Doe, G.G."));
    // The checksum runs over name and password joined with all blanks removed: "Jane Doe, G.G."
    // and "pa ss" become "JaneDoe,G.G.pass".
    EXPECT_EQ(added.password, settings::StringChecksum(QStringLiteral("JaneDoe,G.G.pass"), 13));
    EXPECT_EQ(added.picture, 0);
    EXPECT_TRUE(added.pictureName.isEmpty());
    EXPECT_TRUE(appraisaldb::curLogin.txtPassword.isEmpty());

    // The list has been read again, in name order.
    ASSERT_EQ(list->LoginCount(), 2);
    EXPECT_EQ(list->grdLogins->TextMatrix(1, 1), QStringLiteral("Jane Doe, G.G."));
    EXPECT_EQ(list->grdLogins->TextMatrix(2, 1), QStringLiteral("Zoe Brown"));

    list->grdLogins_Click(1);
    // Typed without the blank the password had when it was set; both spellings give the same
    // checksum.
    type(QStringLiteral("txtcheckPass"), QStringLiteral("pass"));
    click(QStringLiteral("cmdUpdate"));
    EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
}

// On a disk or share that fails every open for writing (EIO), adding a login is a save that failed:
// "DB64", nothing stored, and the program goes on. Run in a child process, whose opens fail so.
TEST_F(LoginFormsTest, AddingALoginOnAFailingDiskIsSaidAsAFailedSaveAndTheProgramGoesOn)
{
    // Stored before the disk fails, so the single row counted at the end is this one and the new
    // login left none.
    addLogin(QStringLiteral("Zoe Brown"), QString());
    using testsupport::ChildOutcome;
    // What the child changes in memory stays in the child, so the second function judges the
    // messages there and the parent learns only the outcome.
    const int outcome = testsupport::SaveOnAFailingDisk(
        [&] {
            // Leaving early shows no message, so the check below fails instead of passing by
            // accident.
            if (!openList())
                return;
            click(QStringLiteral("cmdAdd"));
            type(QStringLiteral("txtName"), QStringLiteral("Jane Doe"));
            type(QStringLiteral("txtPassword"), QStringLiteral("pass"));
            ui.messages.answer(MsgResult::OK);
            click(QStringLiteral("cmdOK"));
        },
        [&] {
            // The carriage return ends the code, so a longer code beginning with DB64 would not
            // match.
            return ui.messages.count() == 1 && ui.messages.last().request.text.startsWith(QStringLiteral("DB64\r"));
        });
    // Without the filter the opens cannot be made to fail, so there is nothing to test.
    if (outcome == ChildOutcome::NoFilter)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(outcome, ChildOutcome::SaidAndWentOn);
    EXPECT_EQ(loginRowCount(), 1);
}

TEST_F(LoginFormsTest, EditorValidatesAndCancelAsksOnlyAfterChanges)
{
    openList();
    click(QStringLiteral("cmdAdd"));
    ASSERT_EQ(topName(), QStringLiteral("frmLogin"));

    // A name of blanks alone counts as no name.
    type(QStringLiteral("txtName"), QStringLiteral("   "));
    ui.messages.answer(MsgResult::OK);
    click(QStringLiteral("cmdOK"));
    EXPECT_TRUE(ui.messages.last().request.text.startsWith(QStringLiteral("Log1")));

    type(QStringLiteral("txtName"), QStringLiteral("Ann"));
    // Ticking the box widens the editor. With no picture chosen, OK then reports Pic1, keeps the
    // editor open and stores nothing.
    control<QCheckBox>(QStringLiteral("chkPicture"))->setChecked(true);
    EXPECT_NEAR(editor()->Width(), settings::frmlogin::kWideWidth, 120);
    ui.messages.answer(MsgResult::OK);
    click(QStringLiteral("cmdOK"));
    EXPECT_TRUE(ui.messages.last().request.text.startsWith(QStringLiteral("Pic1")));
    EXPECT_EQ(topName(), QStringLiteral("frmLogin"));
    EXPECT_EQ(loginRowCount(), 0);

    // No returns to the editor with the changes kept; Yes closes it without storing a row.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmLogin"));
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
    EXPECT_EQ(loginRowCount(), 0);
}

TEST_F(LoginFormsTest, TheTypedPasswordIsOverwrittenWhenTheEditorOrTheListIsDone)
{
    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    // Both ways out of the editor must wipe the password. OK stores its login and Cancel does not,
    // which leaves one login after the loop.
    for (const char* close : {"cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(close);
        click(QStringLiteral("cmdAdd"));
        ASSERT_EQ(topName(), QStringLiteral("frmLogin"));
        // Becomes null if the box is deleted along with the editor, so its text is checked below
        // only while it still exists.
        QPointer<QLineEdit> box = editor()->txtPassword;
        type(QStringLiteral("txtName"), QString::fromLatin1("Ann %1").arg(QString::fromLatin1(close)));
        // fromLatin1 puts the text on the heap, where it can be overwritten. The data of a
        // QStringLiteral is static and would not show a wipe.
        box->setText(QString::fromLatin1("s3cret word"));
        // Shares the box's own buffer, as the memory the box frees would still hold it.
        const QString typed = box->text();
        // Only Cancel asks a question here, so only then is an answer queued.
        if (QLatin1String(close) == QLatin1String("cmdCancel"))
            ui.messages.answer(MsgResult::Yes); // discard the changes
        click(QString::fromLatin1(close));
        EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
        if (box) {
            EXPECT_TRUE(box->text().isEmpty());
        }
        // Zeros in the same number, 11 for "s3cret word", show that the buffer itself was
        // overwritten. Merely clearing the box would have left the text in this copy.
        EXPECT_EQ(typed, QString(typed.size(), QChar(0)));
        EXPECT_TRUE(appraisaldb::curLogin.txtPassword.isEmpty());
    }
    ASSERT_EQ(list->LoginCount(), 1);

    // The list's password box: after the login, and when the list closes.
    list->grdLogins_Click(1);
    list->txtcheckPass->setText(QString::fromLatin1("wrong"));
    const QString wrong = list->txtcheckPass->text();
    ui.messages.answer(MsgResult::OK);
    click(QStringLiteral("cmdUpdate"));
    EXPECT_EQ(list->txtcheckPass->text(), QStringLiteral("wrong")); // stays for another try
    // The box kept its text after the failed try, so closing the list has to wipe it: the five
    // letters of "wrong" become five zeros.
    list->UnloadForm();
    EXPECT_TRUE(list->txtcheckPass->text().isEmpty());
    EXPECT_EQ(wrong, QString(5, QChar(0)));
}

TEST(PasswordWipe, OwnCopiesAreOverwrittenSharedOnesOnlyReleased)
{
    QString own = QString::fromLatin1("secret");
    // constData does not detach, so this pointer still identifies the shared buffer after the copy
    // below. Calling data on a shared string would make a new one.
    const QChar* buffer = own.constData();
    QString sharer = own; // a second owner: its text must stay
    settings::WipeText(own);
    EXPECT_TRUE(own.isEmpty());
    EXPECT_EQ(sharer, QStringLiteral("secret"));
    EXPECT_EQ(sharer.constData(), buffer);
    settings::WipeText(sharer); // now the only owner
    EXPECT_TRUE(sharer.isEmpty());
    // A literal's characters lie in static data that must not be written to, so wiping it can only
    // release it.
    QString literal = QStringLiteral("not on the heap");
    settings::WipeText(literal);
    EXPECT_TRUE(literal.isEmpty());

    QByteArray bytes("secret");
    settings::WipeBytes(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    // The checksum still sees the password although its copies are wiped.
    EXPECT_EQ(settings::LoginChecksum(QStringLiteral("Ann"), QStringLiteral(" pa ss ")),
              settings::StringChecksum(QStringLiteral("Annpass"), 13));
}

TEST_F(LoginFormsTest, SignaturePictureIsCopiedIntoPhotosUnderTheLoginNumber)
{
    const QString source = home.filePath(QStringLiteral("my signature.png"));
    writePicture(source);
    // Plays the user in the image dialog: it fills in the current photo and closes with OK while
    // the dialog loads, so the editor is on top again when the click on cmdPicture returns.
    iconDialogAction = [source] {
        appraisaldb::curPhoto.numPicture = 1;
        appraisaldb::curPhoto.txtPicture = source;
        appraisaldb::curPhoto.txtDesc = QStringLiteral("signed in blue");
        appshell::CloseFormOK();
    };
    openList();
    click(QStringLiteral("cmdAdd"));
    type(QStringLiteral("txtName"), QStringLiteral("Ann Lee"));
    control<QCheckBox>(QStringLiteral("chkPicture"))->setChecked(true);
    click(QStringLiteral("cmdPicture"));
    ASSERT_EQ(topName(), QStringLiteral("frmLogin"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtPicture"))->text(), source);
    click(QStringLiteral("cmdOK"));
    ASSERT_EQ(topName(), QStringLiteral("frmLogins"));

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    // The stored name is built from the row number and the extension of the source: row 1 with "my
    // signature.png" gives "L1.png".
    const QString expected = QStringLiteral("L") + QString::number(stored[0].id) + QStringLiteral(".png");
    EXPECT_EQ(stored[0].picture, -1);
    EXPECT_EQ(stored[0].pictureName, expected);
    EXPECT_TRUE(QFile::exists(photoPath(expected)));
    // The picture is copied, not moved, so the user's own file stays.
    EXPECT_TRUE(QFile::exists(source));

    // Read back through the list: the full path in the photo folder.
    auto* list = qobject_cast<settings::frmLogins*>(top());
    // The row holds only the file name; the list puts the photo folder in front of it when it
    // reads the login.
    EXPECT_EQ(list->LoginEntry(1).txtPicture, photoPath(expected));
    EXPECT_EQ(list->LoginEntry(1).txtComments, QStringLiteral("signed in blue"));
}

// The next login's picture name is foreseeable: a link planted there, pointing outside PHOTOS, is
// replaced by the picture, never written through, for each login that chooses the same picture.
TEST_F(LoginFormsTest, ALinkPlantedUnderTheNextLoginPictureNameIsReplacedNeverWrittenThrough)
{
    const QString source = home.filePath(QStringLiteral("signature.png"));
    writePicture(source);
    const QString outside = home.filePath(QStringLiteral("elsewhere/precious.txt"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    {
        // The inner scope closes the file, so its content is written out before the links to it
        // are used.
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QDir().mkpath(appshell::txtPhotosPath);
    // Four links leave room beyond the two logins added below, whose row numbers are not fixed
    // here.
    for (int id = 1; id <= 4; ++id) {
        const QString name = QStringLiteral("L%1.png").arg(id);
        ASSERT_EQ(symlink(outside.toLocal8Bit().constData(), photoPath(name).toLocal8Bit().constData()), 0);
    }
    iconDialogAction = [source] {
        appraisaldb::curPhoto.numPicture = 1;
        appraisaldb::curPhoto.txtPicture = source;
        appshell::CloseFormOK();
    };
    openList();
    for (const QString& who : {QStringLiteral("Ann Lee"), QStringLiteral("Bo Kim")}) {
        click(QStringLiteral("cmdAdd"));
        type(QStringLiteral("txtName"), who);
        control<QCheckBox>(QStringLiteral("chkPicture"))->setChecked(true);
        click(QStringLiteral("cmdPicture"));
        click(QStringLiteral("cmdOK"));
        ASSERT_EQ(topName(), QStringLiteral("frmLogins")) << who.toStdString();
    }
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    // Each login must own a plain file with the same bytes as the source. isSymLink looks at the
    // entry itself, so a link left in place would be noticed even if its target had the right
    // content.
    for (const auto& login : stored) {
        const QFileInfo placed(photoPath(login.pictureName));
        EXPECT_FALSE(placed.isSymLink()) << login.pictureName.toStdString();
        QFile copy(placed.filePath());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), bytes) << login.pictureName.toStdString();
    }
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Writing through a link would have replaced this text with picture data.
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // The name "~saving" must not remain in PHOTOS once the pictures are in place.
    EXPECT_FALSE(QFileInfo::exists(photoPath(QStringLiteral("~saving"))));
}

TEST_F(LoginFormsTest, FailedPictureCopyIsReportedAndNothingIsStored)
{
    openList();
    click(QStringLiteral("cmdAdd"));
    type(QStringLiteral("txtName"), QStringLiteral("Ann Lee"));
    control<QCheckBox>(QStringLiteral("chkPicture"))->setChecked(true);
    // Setting the path starts the preview at once, so this answer has to be queued before the text
    // is typed. The next one is for the message after OK.
    ui.messages.answer(MsgResult::Yes); // the preview asks about the unreadable file: give up
    type(QStringLiteral("txtPicture"), home.filePath(QStringLiteral("missing.jpg")));
    ui.messages.answer(MsgResult::OK);
    click(QStringLiteral("cmdOK"));
    // The failed copy stops the save: the editor stays open, and neither a row nor a file is left.
    EXPECT_TRUE(ui.messages.last().request.text.startsWith(QStringLiteral("Pic2")));
    EXPECT_EQ(topName(), QStringLiteral("frmLogin"));
    EXPECT_EQ(loginRowCount(), 0);
    EXPECT_TRUE(QDir(appshell::txtPhotosPath).entryList(QDir::Files).isEmpty());
}

TEST_F(LoginFormsTest, DeleteAsksRemovesTheRowAndOnlyThatLoginsPictures)
{
    const int32_t first = addLogin(QStringLiteral("Ann Lee"), QString());
    const int32_t second = addLogin(QStringLiteral("Bo Kim"), QString());
    // The names below rely on a number of one digit: for login 1, own is "L1" and own followed by
    // 0 is the name belonging to login 10.
    ASSERT_LT(first, 10);
    const QString own = QStringLiteral("L") + QString::number(first);
    const QString other = own + QStringLiteral("0.jpg"); // the picture of login 10, 20 ...
    // File names are matched without regard to case, so "l1.png" belongs to login 1 as much as
    // "L1.jpg" does.
    const QString lowerCase = own.toLower() + QStringLiteral(".png");
    for (const QString& name : {own + QStringLiteral(".jpg"), own + QStringLiteral(".bmp"), own, other, lowerCase})
        writePicture(photoPath(name));
    ASSERT_TRUE(QDir().mkpath(photoPath(own + QStringLiteral(".old")))); // a folder is no picture

    settings::frmLogins* list = openList();
    ASSERT_NE(list, nullptr);
    list->grdLogins_Click(1);
    // Declining leaves both rows. The question names the login by its list number and name, so the
    // user sees which one is meant.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdDelete"));
    EXPECT_TRUE(ui.messages.last().request.text.contains(QStringLiteral(" 1: Ann Lee ")));
    EXPECT_EQ(loginRowCount(), 2);

    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdDelete"));
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, second);
    EXPECT_FALSE(QFile::exists(photoPath(own + QStringLiteral(".jpg"))));
    EXPECT_FALSE(QFile::exists(photoPath(own + QStringLiteral(".bmp"))));
    EXPECT_FALSE(QFile::exists(photoPath(own)));
    EXPECT_FALSE(QFile::exists(photoPath(lowerCase)));
    // Matching by the beginning of the name alone would have taken this file too, since "L10.jpg"
    // starts with "L1".
    EXPECT_TRUE(QFile::exists(photoPath(other)));
    EXPECT_TRUE(QFileInfo(photoPath(own + QStringLiteral(".old"))).isDir());

    ASSERT_EQ(list->LoginCount(), 1);
    // The list has been read again: header, one login and the empty row. The remaining login is
    // renumbered to 1 and gets the pointer.
    EXPECT_EQ(list->grdLogins->Rows(), 3);
    EXPECT_EQ(list->grdLogins->TextMatrix(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(list->grdLogins->TextMatrix(1, 1), QStringLiteral("Bo Kim"));
    EXPECT_EQ(list->SelectedRow(), 1);
    EXPECT_FALSE(list->grdLogins->item(1, 0)->icon().isNull());

    // The empty row past the list is not deleted.
    list->grdLogins_Click(2);
    click(QStringLiteral("cmdDelete"));
    EXPECT_EQ(loginRowCount(), 1);
}

} // namespace
} // namespace loginstest
