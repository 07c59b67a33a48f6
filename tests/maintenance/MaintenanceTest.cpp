#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/Backup.h"
#include "maintenance/DatabaseOperations.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Recordset.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Dialogs.h"
#include "tests/appraisaldb/Fixture.h"
#include "tests/support/ChecksumFiles.h"
#include "tests/support/FailedSave.h"
#include "tests/support/Fifo.h"
#include "tests/support/FolderContents.h"
#include "tests/support/KillPoints.h"
#include "tests/support/RealFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

namespace jet = platform::jet;
using appraisaldb::curClient;
using appraisaldb::curJewelry;
using appraisaldbtest::ExpectFatal;
using platform::ui::MsgResult;

struct ClientSpec {
    QString first, last, mi, date;
    int appraisals = 0;
    int marked = 0; // of the appraisals, the first ones get numWorkflow 1
    bool picture = false;
    bool photos = true; // each appraisal has a photo (row and file)
};

class MaintenanceTest : public appraisaldbtest::AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtAppraiseDbFile = dbPath;
        appshell::txtAppraiseDbFileShown = dbPath;
        appshell::txtSettingsDbFile = dataPath(QStringLiteral("marvane.MDB"));
        jet::Database::Create(appshell::txtSettingsDbFile).Close();
        appshell::txtPhotosPath = dataPath(QStringLiteral("PHOTOS/"));
        QDir().mkpath(appshell::txtPhotosPath);
        picture = dataPath(QStringLiteral("face.jpg"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(picture, "JPG");
    }
    void TearDown() override
    {
        appshell::txtPhotosPath.clear();
        AppraisalDbTest::TearDown();
    }

    // Adds the clients (each with its appraisals) to the file, whose pictures lie in photos; their ids.
    QList<int32_t> fill(const QString& path, const QList<ClientSpec>& clients, const QString& photos = {})
    {
        const QString previousPhotos = appshell::txtPhotosPath;
        if (!photos.isEmpty()) {
            QDir().mkpath(photos);
            appshell::txtPhotosPath = photos;
        }
        appraisaldb::numActiveDb = 0;
        appraisaldb::OpenAppraisalDatabase(path);
        QList<int32_t> ids;
        for (const ClientSpec& wanted : clients) {
            curClient = appraisaldb::ClientRecord{};
            curClient.txtFirst = wanted.first;
            curClient.txtLast = wanted.last;
            curClient.txtMI = wanted.mi;
            curClient.txtDate = wanted.date;
            curClient.numPicture = wanted.picture ? 1 : 0;
            curClient.txtPicture = wanted.picture ? picture : QString();
            EXPECT_TRUE(appraisaldb::AddClient());
            ids << curClient.numClient_ID;
            for (int a = 0; a < wanted.appraisals; ++a) {
                appraisaldb::ClearCurrentJewelry();
                curJewelry.numClient_Id = curClient.numClient_ID;
                curJewelry.txtDate = QStringLiteral("2024-01-%1").arg(10 + a);
                curJewelry.numWorkflow = a < wanted.marked ? 1 : 0;
                if (wanted.photos) {
                    // A photo of the appraisal: its row and its file.
                    appraisaldb::numPhotoCount = 1;
                    appraisaldb::arrJewelryPhotos.assign(2, appraisaldb::PhotoRecord{});
                    appraisaldb::arrJewelryPhotos[1].txtPicture = picture;
                }
                EXPECT_TRUE(appraisaldb::SaveAppraisal());
                EXPECT_EQ(QFile::exists(
                              appshell::txtPhotosPath +
                              QStringLiteral("%1_%2_1.jpg").arg(curClient.numClient_ID).arg(curJewelry.numJewelry_ID)),
                          wanted.photos);
            }
        }
        appraisaldb::CloseAppraisalDatabase();
        appshell::txtPhotosPath = previousPhotos;
        return ids;
    }

    int rows(const QString& table, const QString& path = {})
    {
        jet::Database db = jet::Database::Open(path.isEmpty() ? dbPath : path);
        const int n = rowCount(db, table);
        db.Close();
        return n;
    }
    // The values of a field of the table, in the order of sort.
    QStringList column(const QString& table, const QString& field, const QString& sort, const QString& path = {})
    {
        jet::Database db = jet::Database::Open(path.isEmpty() ? dbPath : path);
        jet::Recordset rs = db.OpenRecordset(table, QString(), sort);
        QStringList values;
        for (; !rs.IsEOF(); rs.MoveNext())
            values << rs.Field(field).ToText();
        rs.Close();
        db.Close();
        return values;
    }
    QStringList shown(const QString& key) const
    {
        QStringList texts;
        for (const auto& box : messages.shown()) {
            if (box.request.text.startsWith(key + QChar(13)))
                texts << box.request.text;
        }
        return texts;
    }
    QStringList photoNames(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? appshell::txtPhotosPath : folder).entryList(QDir::Files, QDir::Name);
    }

    // A folder outside the data folder, where backups may go.
    QString elsewherePath(const QString& name) const { return elsewhere.path() + QLatin1Char('/') + name; }

    // Runs work in a child process of its own mount namespace, once mounts has made its mounts there; the
    // child's exit code, or kNoMounts when the namespace or a mount could not be made.
    static constexpr int kNoMounts = 77;
    static int InMountNamespace(const std::function<bool()>& mounts, const std::function<int()>& work)
    {
        const pid_t child = fork();
        if (child < 0)
            return -1;
        if (child == 0) {
            const int namespaces = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
            if (unshare(namespaces) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                !mounts())
                _exit(kNoMounts);
            _exit(work());
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // Inside InMountNamespace: the file or folder at path mounted read-only over itself.
    static bool BindReadOnly(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        return mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    // Something that is no file of the program's at name: a "fifo" (its guard), a "link" to outside, a
    // "dangling link" (to nothing-here beside the backups) or a "folder".
    std::unique_ptr<testsupport::FifoGuard> plantThing(const char* kind, const QString& name, const QString& outside)
    {
        std::unique_ptr<testsupport::FifoGuard> fifo;
        if (QByteArray(kind) == "fifo") {
            fifo = std::make_unique<testsupport::FifoGuard>(name);
            EXPECT_TRUE(fifo->made());
        } else if (QByteArray(kind) == "link") {
            EXPECT_TRUE(QFile::link(outside, name));
        } else if (QByteArray(kind) == "dangling link") {
            EXPECT_TRUE(QFile::link(elsewherePath(QStringLiteral("nothing-here")), name));
        } else {
            EXPECT_TRUE(QDir().mkdir(name));
        }
        return fifo;
    }

    QString picture;
    QTemporaryDir elsewhere;
};

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers every question box of Qt's own (one the file dialog asks itself) with No, and keeps its text.
class QuestionWatch {
public:
    QuestionWatch()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->done(QMessageBox::No);
            }
        });
        timer_.start();
    }
    QStringList asked;

private:
    QTimer timer_;
};

// ---- Backup ----

TEST_F(MaintenanceTest, BackupCopiesBothDatabasesAndEveryPhotoInThreeSteps)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 1, 0, true}});
    for (const char* name : {"12.jpg", "12_40_1.GIF", "12_40_7_1.bmp", "12.png"})
        Touch(appshell::txtPhotosPath + QLatin1String(name));
    // The appraisal database is open meanwhile: the engine's copy gives one committed state of it.
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(dbPath);
    platform::ui::ScriptedDialogs dialogs;
    const QString target = elsewherePath(QStringLiteral("copy"));
    dialogs.answerPath(target + QStringLiteral(".~~~"));

    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    appraisaldb::CloseAppraisalDatabase();

    EXPECT_EQ(rows(QStringLiteral("1Clients"), target + QStringLiteral("/APPRAISE.MDB")), 1);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/marvane.MDB")));
    EXPECT_EQ(photoNames(target + QStringLiteral("/PHOTOS")), photoNames());
    EXPECT_EQ(photoNames().size(), 6); // the client's picture, the appraisal's photo and the four above
    const QStringList steps = shown(QStringLiteral("DB182"));
    ASSERT_EQ(steps.size(), 3);
    EXPECT_TRUE(steps[0].endsWith(appshell::GetLabelText(QStringLiteral("182")) + QStringLiteral(" Step 1 of 3")));
    EXPECT_TRUE(steps[2].endsWith(QStringLiteral(" Step 3 of 3")));
    EXPECT_EQ(shown(QStringLiteral("DB27")), QStringList{appshell::MessageBoxText(QStringLiteral("DB27"), target)});
    EXPECT_TRUE(shown(QStringLiteral("DB183")).isEmpty());
    EXPECT_EQ(QStringList(messages.shown().back().request.text), shown(QStringLiteral("DB27")));
}

TEST_F(MaintenanceTest, PhotoStepsSplitByKindAndTakeEveryOtherFileLast)
{
    for (const char* name : {"12.jpg", "3.JPG", "12_40_1.GIF", "12_40_7_1.bmp", "12.png", "notes.txt"})
        Touch(appshell::txtPhotosPath + QLatin1String(name));
    EXPECT_EQ(maintenance::PhotoFilesOfStep(appshell::txtPhotosPath, 1), (QStringList{"12.jpg", "3.JPG"}));
    EXPECT_EQ(maintenance::PhotoFilesOfStep(appshell::txtPhotosPath, 2), QStringList{"12_40_1.GIF"});
    EXPECT_EQ(maintenance::PhotoFilesOfStep(appshell::txtPhotosPath, 3),
              (QStringList{"12.png", "12_40_7_1.bmp", "notes.txt"}));
    // Only the dialog's filter extension is cut: a folder name needs no point, and a point elsewhere stays.
    for (const auto& [chosen, folder] : std::initializer_list<std::pair<QString, QString>>{
             {"c:\\my.data\\copy.~~~", "c:\\my.data\\copy"},
             {"/backups/velorAppraise20260305143007", "/backups/velorAppraise20260305143007"},
             {"/home/a.b/copy", "/home/a.b/copy"},
             {"/tmp/b.x", "/tmp/b.x"},
             {"", ""}})
        EXPECT_EQ(maintenance::BackupTargetFolder(chosen), folder) << chosen.toStdString();
}

// Qt's own dialog, as a user answers it: a folder name typed (a point in a folder above it included), and
// the proposed name accepted in another folder.
TEST_F(MaintenanceTest, BackupIntoATypedFolderOrTheProposedNameThroughTheRealDialog)
{
    Touch(appshell::txtPhotosPath + QStringLiteral("7.jpg"));
    const QString backups = elsewherePath(QStringLiteral("my.backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    for (const QString& typed : {elsewherePath(QStringLiteral("copy")), backups + QStringLiteral("/monday")}) {
        messages.clear();
        platform::ui::ScriptedDialogs dialogs;
        const testsupport::RealFileDialog user(dialogs, typed);
        maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
        EXPECT_FALSE(user.seen().refused) << typed.toStdString();
        EXPECT_EQ(user.seen().acceptMode, QFileDialog::AcceptSave);
        EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral("/APPRAISE.MDB"))) << typed.toStdString();
        EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral("/PHOTOS/7.jpg")));
        EXPECT_EQ(shown(QStringLiteral("DB27")), QStringList{appshell::MessageBoxText(QStringLiteral("DB27"), typed)});
    }

    messages.clear();
    platform::ui::ScriptedDialogs dialogs;
    const testsupport::RealFileDialog user(dialogs, QString(), testsupport::RealFileDialog::Answer::Accept,
                                           [&](QFileDialog& dialog) { dialog.setDirectory(backups); });
    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    EXPECT_TRUE(user.seen().proposedName.startsWith(QStringLiteral("velorAppraise")));
    const QString made = backups + QLatin1Char('/') + user.seen().proposedName;
    EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("/marvane.MDB"))) << made.toStdString();
    EXPECT_EQ(shown(QStringLiteral("DB27")), QStringList{appshell::MessageBoxText(QStringLiteral("DB27"), made)});
}

TEST_F(MaintenanceTest, ABackupNameThatCannotBeAFolderIsRefusedBeforeAnythingIsCopied)
{
    for (const QString& chosen : {picture, picture + QStringLiteral(".~~~"), picture + QStringLiteral("/copy"),
                                  dataPath(QStringLiteral(".~~~"))}) {
        messages.clear();
        platform::ui::ScriptedDialogs dialogs;
        dialogs.answerPath(chosen);
        maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
        ASSERT_EQ(messages.count(), 1u) << chosen.toStdString();
        EXPECT_TRUE(messages.shown().front().request.text.startsWith(QStringLiteral("DB184"))) << chosen.toStdString();
        EXPECT_TRUE(messages.shown().front().request.text.contains(chosen.left(chosen.lastIndexOf('/'))));
    }
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("PHOTOS")});
}

// A backup has to be another folder: one that is the data, lies in it, or leads back into it through a
// link is refused, and so is a name that cannot be made as typed; nothing is copied anywhere.
TEST_F(MaintenanceTest, BackupTargetsThatLeadBackIntoTheDataOrCannotBeMadeAreRefusedBeforeAnyCopy)
{
    Touch(appshell::txtPhotosPath + QStringLiteral("7.jpg"));
    const QString photos = dataPath(QStringLiteral("PHOTOS"));
    ASSERT_TRUE(QFile::link(photos, elsewherePath(QStringLiteral("photos-link"))));
    ASSERT_TRUE(QFile::link(data.path(), elsewherePath(QStringLiteral("data-link"))));
    for (const char* name : {"shared", "lead"})
        ASSERT_TRUE(QDir().mkpath(elsewherePath(QLatin1String(name))));
    ASSERT_TRUE(QFile::link(photos, elsewherePath(QStringLiteral("shared/PHOTOS"))));
    ASSERT_TRUE(QFile::link(data.path(), elsewherePath(QStringLiteral("lead/PHOTOS"))));
    const QStringList before = testsupport::EntriesBelow({data.path(), elsewhere.path()});

    const struct {
        QString target;
        QString endsInABlank; // the part of the name said to end in a blank
    } cases[] = {
        {elsewherePath(QStringLiteral("photos-link")), {}},      // a link to the data's PHOTOS
        {elsewherePath(QStringLiteral("photos-link/copy")), {}}, // and a folder in it
        {elsewherePath(QStringLiteral("shared")), {}},           // PHOTOS a link to the data's PHOTOS
        {elsewherePath(QStringLiteral("lead")), {}},             // PHOTOS a link to the data folder
        {elsewherePath(QStringLiteral("data-link/copy")), {}},   // inside the data through a link
        {data.path(), {}},                                       // the data folder
        {dataPath(QStringLiteral("copy")), {}},                  // a folder inside it
        {dataPath(QStringLiteral("PHOTOS/copy")), {}},           // a folder inside its PHOTOS
        {elsewherePath(QStringLiteral("two\nlines")), {}},       // a line break
        {elsewherePath(QStringLiteral("tab\there")), {}},        // another control character
        {elsewherePath(QString(256, QLatin1Char('a'))), {}},     // a name over 255 bytes
        {elsewherePath(QString(128, QChar(0xE9))), {}},          // 128 characters, 256 bytes
        {elsewherePath(QStringLiteral("   ")), QStringLiteral("   ")},         // only blanks
        {elsewherePath(QStringLiteral("backup ")), QStringLiteral("backup ")}, // a blank at the end
        {elsewherePath(QStringLiteral("new /copy")), QStringLiteral("new ")},  // a folder on the way with one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        messages.clear();
        platform::ui::ScriptedDialogs dialogs;
        dialogs.answerPath(c.target + QStringLiteral(".~~~"));
        maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
        ASSERT_EQ(messages.count(), 1u);
        // Quoted, so that a blank at its end shows, and said where there is one.
        QString named = QLatin1Char('"') + c.target + QLatin1Char('"');
        if (!c.endsInABlank.isNull()) {
            named += QChar(13) + appshell::GetLabelText(QStringLiteral("Fld1")) + QStringLiteral(" \"") +
                     c.endsInABlank + QLatin1Char('"');
        }
        EXPECT_EQ(messages.last().request.text, appshell::MessageBoxText(QStringLiteral("DB184"), named));
        EXPECT_EQ(testsupport::EntriesBelow({data.path(), elsewhere.path()}), before);
    }
    EXPECT_FALSE(appshell::GetLabelText(QStringLiteral("Fld1")).isEmpty());
}

// A second name of the data folder that no link explains (a bind mount, a share mounted twice) is the
// data folder all the same, for a backup and for a new data location, as are second names of its PHOTOS.
// The mounts are made in a child process of its own mount namespace; without the right to make them the
// test is skipped.
TEST_F(MaintenanceTest, ABindMountOfTheDataFolderOrItsPhotosIsKnownAsTheData)
{
    const QString photos = dataPath(QStringLiteral("PHOTOS"));
    ASSERT_TRUE(QDir().mkpath(photos));
    for (const char* name : {"bound", "bound-photos", "lead/PHOTOS", "fine"})
        ASSERT_TRUE(QDir().mkpath(elsewherePath(QLatin1String(name))));
    const struct {
        const char* from; // mounted at the target's first part
        QString target;
        bool wholeFolder;
        bool leads;
    } cases[] = {
        {"data", elsewherePath(QStringLiteral("bound")), true, true},
        {"data", elsewherePath(QStringLiteral("bound/copy")), true, true},
        {"data", elsewherePath(QStringLiteral("bound/PHOTOS/copy")), false, true},
        {"photos", elsewherePath(QStringLiteral("bound-photos")), false, true},
        {"photos", elsewherePath(QStringLiteral("bound-photos/copy")), false, true},
        {"data", elsewherePath(QStringLiteral("lead")), false, true}, // its PHOTOS is the data folder
        {"data", elsewherePath(QStringLiteral("fine")), true, false},
    };
    const auto bind = [](const QString& from, const QString& at) {
        return mount(QFile::encodeName(from).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND,
                     nullptr) == 0;
    };
    const int code = InMountNamespace(
        [&] {
            return bind(data.path(), elsewherePath(QStringLiteral("bound"))) &&
                   bind(photos, elsewherePath(QStringLiteral("bound-photos"))) &&
                   bind(data.path(), elsewherePath(QStringLiteral("lead/PHOTOS")));
        },
        [&] {
            int failed = 0;
            for (const auto& c : cases) {
                ++failed;
                if (maintenance::CopyLeadsIntoData(data.path(), c.target, c.wholeFolder) != c.leads)
                    return failed;
            }
            return maintenance::IsSameFolder(elsewherePath(QStringLiteral("bound")), data.path()) ? 0 : 100;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << (code >= 1 && code <= int(std::size(cases)) ? cases[code - 1].target.toStdString()
                                                                       : std::string("the same folder"));
}

// Accepting what the dialog proposes makes the backup in the user's home folder.
TEST_F(MaintenanceTest, AcceptingTheProposedNameMakesTheWholeBackupInTheHomeFolder)
{
    for (const char* name : {"7.jpg", "7_1_1.GIF", "7_1_2_1.bmp"})
        Touch(appshell::txtPhotosPath + QLatin1String(name));
    const testsupport::ScopedHome userHome(elsewhere.path());
    platform::ui::ScriptedDialogs dialogs;
    const testsupport::RealFileDialog user(dialogs, QString());
    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    EXPECT_FALSE(user.seen().refused);
    EXPECT_EQ(user.seen().directory, QDir(elsewhere.path()).absolutePath());
    const QStringList made = QDir(elsewhere.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].startsWith(QStringLiteral("velorAppraise"))) << made[0].toStdString();
    const QString backup = elsewherePath(made[0]);
    EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_TRUE(QFileInfo::exists(backup + QStringLiteral("/marvane.MDB")));
    EXPECT_EQ(photoNames(backup + QStringLiteral("/PHOTOS")), photoNames());
    EXPECT_EQ(shown(QStringLiteral("DB27")), QStringList{appshell::MessageBoxText(QStringLiteral("DB27"), backup)});
}

// Qt's own dialog: a name that is a file gets no question about replacing it (nothing is ever replaced),
// and the refusal names it as typed, without the dialog's extension.
TEST_F(MaintenanceTest, TheRealBackupDialogAsksNothingAboutReplacingAndTheRefusalNamesTheFolderAsTyped)
{
    for (const char* name : {"notes", "notes.txt"}) {
        const QString typed = elsewherePath(QLatin1String(name));
        Touch(typed);
        SCOPED_TRACE(name);
        messages.clear();
        platform::ui::ScriptedDialogs dialogs;
        const QuestionWatch questions;
        const testsupport::RealFileDialog user(dialogs, typed);
        maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
        EXPECT_EQ(questions.asked, QStringList());
        EXPECT_FALSE(user.seen().confirmsOverwrite);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().request.text,
                  appshell::MessageBoxText(QStringLiteral("DB184"), QLatin1Char('"') + typed + QLatin1Char('"')));
    }
}

TEST_F(MaintenanceTest, BackupIntoAFolderInUseAsksAndNeverSaysDoneForKeptFiles)
{
    platform::ui::ScriptedDialogs dialogs;
    const QString target = elsewherePath(QStringLiteral("old"));
    QDir().mkpath(target + QStringLiteral("/PHOTOS"));
    Touch(target + QStringLiteral("/APPRAISE.MDB"), "earlier");
    Touch(appshell::txtPhotosPath + QStringLiteral("7.jpg"));

    dialogs.answerPath(target + QStringLiteral(".~~~"));
    messages.answer(MsgResult::No);
    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/marvane.MDB")));
    EXPECT_EQ(messages.count(), 1u);

    dialogs.answerPath(target + QStringLiteral(".~~~"));
    messages.answer(MsgResult::Yes);
    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    EXPECT_EQ(Bytes(target + QStringLiteral("/APPRAISE.MDB")), QByteArray("earlier"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/marvane.MDB")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/PHOTOS/7.jpg")));
    EXPECT_TRUE(shown(QStringLiteral("DB27")).isEmpty());
    const QStringList incomplete = shown(QStringLiteral("DB183"));
    ASSERT_EQ(incomplete.size(), 1);
    EXPECT_TRUE(incomplete[0].contains(target + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_FALSE(incomplete[0].contains(QStringLiteral("marvane")));

    // A cancelled dialog copies nothing and says nothing.
    messages.clear();
    dialogs.cancel();
    maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(MaintenanceTest, BackupOfAFolderWithoutSettingsEndsWithDB20AfterTheAppraisalDatabase)
{
    QFile::remove(appshell::txtSettingsDbFile);
    const QString target = dataPath(QStringLiteral("copy"));
    const auto info = ExpectFatal([&] { maintenance::CopyDataFolder(data.path(), target); });
    EXPECT_EQ(info.key, QStringLiteral("DB20"));
    EXPECT_TRUE(info.extra.contains(target + QStringLiteral("/marvane.MDB")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/APPRAISE.MDB")));
}

// ---- Backup: a database and photos that agree ----

// The moment a backup puts its first photo into its PHOTOS folder, once (a rename of the picture files'
// disk steps into that folder): work runs there.
namespace firstphoto {
QString folder;
std::function<void()> work;
bool Rename(const QString& from, const QString& to)
{
    if (work && to.startsWith(folder) && !to.contains(QStringLiteral("~saving"))) {
        const std::function<void()> now = std::exchange(work, {});
        now();
    }
    return platform::system::SystemDiskSteps().rename(from, to);
}
const platform::system::DiskSteps kSteps{
    [](int fd) { return platform::system::SystemDiskSteps().flushFile(fd); }, Rename,
    [](const QString& f) { return platform::system::SystemDiskSteps().flushFolder(f); }};
} // namespace firstphoto

// Runs work as another desk of the data folder, in a process of its own with the appraisal database
// opened as a running program has it; its exit status (0 when work returned true).
int RunOtherDesk(const QString& database, const std::function<bool()>& work)
{
    appraisaldb::WaitForPictureCleanup();
    const pid_t child = fork();
    if (child == 0) {
        int code = 3;
        try {
            appraisaldb::numActiveDb = 0;
            appraisaldb::dbAppraise = jet::Database::Open(database);
            code = work() ? 0 : 4;
            appraisaldb::WaitForPictureCleanup();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A new version of a stored appraisal with its photo made anew (bytes), saved by the desk that runs it.
bool SaveNewPhoto(int32_t client, int32_t jewelry, const QString& picture)
{
    curClient = appraisaldb::ClientRecord{};
    curClient.numClient_ID = client;
    appraisaldb::ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    curJewelry.numJewelry_ID = jewelry;
    if (!appraisaldb::LoadAppraisal(appshell::txtPhotosPath) || appraisaldb::numPhotoCount != 1)
        return false;
    appraisaldb::arrJewelryPhotos[1].txtPicture = picture;
    return static_cast<bool>(appraisaldb::SaveAppraisal(jewelry));
}

// The photos the backup's own rows name that its PHOTOS lacks, and those whose bytes are not the data's
// for that name as the rows stood (given by bytesOf).
QStringList PhotosAtOdds(const QString& backup, const std::function<QByteArray(const QString&)>& bytesOf)
{
    QStringList odd;
    jet::Database db = jet::Database::Open(backup + QStringLiteral("/APPRAISE.MDB"));
    for (const char* table : {"1Clients", "3Photos", "3GemPhotos"}) {
        jet::Recordset rs = db.OpenRecordset(QLatin1String(table));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString name = rs.Field(QStringLiteral("txtPicture")).ToText();
            if (!name.isEmpty() && Bytes(backup + QStringLiteral("/PHOTOS/") + name) != bytesOf(name))
                odd << name;
        }
        rs.Close();
    }
    db.Close();
    return odd;
}

// Another desk saves a new version of one appraisal (a new photo) and deletes another while a Backup
// takes the photos its database copy names (its first photo in place, the rest to come): the backup's
// rows and photos agree and it is said done ("DB27"); once it ends, the data's PHOTOS holds exactly the
// photos of the data's rows.
TEST_F(MaintenanceTest, ABackupsPhotosAgreeWithItsDatabaseWhileAnotherDeskSavesAndDeletes)
{
    const QList<int32_t> clients = fill(
        dbPath,
        {{"Ann", "Lee", "", "2024-01-01", 2}, {"Bo", "Kim", "", "2024-01-02", 2}, {"Cy", "Orr", "", "2024-01-03", 2}});
    const int32_t last = clients[2];
    ASSERT_EQ(photoNames().size(), 6);
    std::map<QString, QByteArray> before;
    for (const QString& name : photoNames())
        before[name] = Bytes(appshell::txtPhotosPath + name);
    const QString changed = elsewherePath(QStringLiteral("changed.jpg"));
    Touch(changed, "a photo made anew");
    const QString target = elsewherePath(QStringLiteral("busy"));
    int otherDesk = -1;
    firstphoto::folder = target + QStringLiteral("/PHOTOS/");
    firstphoto::work = [&] {
        otherDesk = RunOtherDesk(dbPath, [&] {
            return SaveNewPhoto(last, 6, changed) && (curClient.numClient_ID = last, appraisaldb::DeleteAppraisal(5));
        });
    };
    platform::system::SetDiskSteps(&firstphoto::kSteps);
    QDir().mkpath(target);
    maintenance::CopyDataFolder(data.path(), target);
    platform::system::SetDiskSteps(nullptr);
    ASSERT_EQ(otherDesk, 0) << "the other desk did not save and delete in the backup's midst";
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), target + QStringLiteral("/APPRAISE.MDB")), 6);
    EXPECT_EQ(PhotosAtOdds(target, [&](const QString& name) { return before[name]; }), QStringList());
    EXPECT_EQ(shown(QStringLiteral("DB27")).size(), 1) << messages.last().request.text.toStdString();
    EXPECT_TRUE(shown(QStringLiteral("DB183")).isEmpty());
    EXPECT_FALSE(maintenance::IsUnfinishedBackup(target));
    EXPECT_FALSE(QFileInfo::exists(maintenance::UnfinishedBackupNote(target)));
    // The data: appraisal 6 is now 7 with the new photo, 5 is gone, and so are their files.
    QStringList expected;
    for (const auto& [name, bytes] : before) {
        if (!name.contains(QStringLiteral("_5_")) && !name.contains(QStringLiteral("_6_")))
            expected << name;
    }
    expected << QStringLiteral("%1_7_1.jpg").arg(last);
    expected.sort();
    EXPECT_EQ(photoNames(), expected);
    EXPECT_FALSE(QFileInfo::exists(appshell::txtPhotosPath + QStringLiteral("~saving")));
}

// A desk killed after its commit, before its photo was put in place: a backup made before any program
// opened the data again takes the photo from that save's own copy, without touching the data's PHOTOS,
// and is said done; the next open then puts it in place.
TEST_F(MaintenanceTest, ABackupTakesAPhotoASaveCommittedAndHadNotYetPutInPlace)
{
    const QList<int32_t> clients = fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 1}});
    const QString changed = elsewherePath(QStringLiteral("changed.jpg"));
    Touch(changed, "a photo made anew");
    const int killed = RunOtherDesk(dbPath, [&] {
        appraisaldb::SetPictureSaveHook([](appraisaldb::PictureSaveStage stage) {
            if (stage == appraisaldb::PictureSaveStage::AfterCommit)
                ::kill(::getpid(), SIGKILL);
        });
        return SaveNewPhoto(clients[0], 1, changed);
    });
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    const QString saved = QStringLiteral("%1_2_1.jpg").arg(clients[0]);
    ASSERT_FALSE(QFileInfo::exists(appshell::txtPhotosPath + saved));
    const QStringList staged = QDir(appshell::txtPhotosPath + QStringLiteral("~saving")).entryList(QDir::Files);
    const QString target = elsewherePath(QStringLiteral("after"));
    maintenance::CopyDataFolder(data.path(), target);
    EXPECT_EQ(PhotosAtOdds(target, [&](const QString&) { return QByteArray("a photo made anew"); }), QStringList());
    EXPECT_EQ(shown(QStringLiteral("DB27")).size(), 1) << messages.last().request.text.toStdString();
    EXPECT_EQ(QDir(appshell::txtPhotosPath + QStringLiteral("~saving")).entryList(QDir::Files), staged);
    EXPECT_FALSE(QFileInfo::exists(appshell::txtPhotosPath + saved));
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(dbPath);
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_EQ(Bytes(appshell::txtPhotosPath + saved), QByteArray("a photo made anew"));
}

// A photo the backup folder already held (kept as it is by the fill-up rule) and one the copied rows name
// that the data no longer has: "DB183" names each under its kind with the count, never "DB27", and the
// backup folder's list names them too.
TEST_F(MaintenanceTest, ABackupThatKeptOrCouldNotTakeAPhotoSaysSoAndListsIt)
{
    const QList<int32_t> clients = fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 3}});
    const QString target = elsewherePath(QStringLiteral("kept"));
    const QString held = QStringLiteral("%1_1_1.jpg").arg(clients[0]);
    const QString gone = QStringLiteral("%1_2_1.jpg").arg(clients[0]);
    QDir().mkpath(target + QStringLiteral("/PHOTOS"));
    Touch(target + QStringLiteral("/PHOTOS/") + held, "an older backup's");
    ASSERT_TRUE(QFile::remove(appshell::txtPhotosPath + gone));
    maintenance::CopyDataFolder(data.path(), target);
    EXPECT_TRUE(shown(QStringLiteral("DB27")).isEmpty());
    const QStringList said = shown(QStringLiteral("DB183"));
    ASSERT_EQ(said.size(), 1);
    const QStringList lines = said[0].split(QChar(13));
    const QString list = target + QStringLiteral("/BACKUP INCOMPLETE.txt");
    for (const auto& [key, name] : {std::pair{"DB112", held}, std::pair{"DB113", gone}}) {
        const int at = lines.indexOf(appshell::GetLabelText(QLatin1String(key)) + QStringLiteral(" 1"));
        ASSERT_GE(at, 0) << key << "\n" << said[0].toStdString();
        EXPECT_EQ(lines.value(at + 1), name) << key;
        EXPECT_TRUE(Bytes(list).contains(name.toUtf8())) << key;
    }
    EXPECT_TRUE(lines.contains(list)) << said[0].toStdString();
    EXPECT_EQ(Bytes(target + QStringLiteral("/PHOTOS/") + held), QByteArray("an older backup's"));
    EXPECT_FALSE(maintenance::IsUnfinishedBackup(target));
}

// A link (dangling or to a file), a FIFO or a folder at a name the backup's copy of a database works
// under: "DB65" naming it, the program going on (no "DB20" naming a copy that is not there), the thing
// left as it was, nothing copied and no note left behind.
TEST_F(MaintenanceTest, ABackupMeetingAThingAtItsCopysWorkingNameSaysSoAndGoesOn)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 1}});
    const QString outside = elsewherePath(QStringLiteral("not-ours.txt"));
    Touch(outside, "not the program's");
    const QString target = elsewherePath(QStringLiteral("taken"));
    int said = 0;
    const char* names[] = {"/APPRAISE.MDB.partial", "/APPRAISE.MDB.partial-journal", "/marvane.MDB.partial"};
    const char* kinds[] = {"fifo", "link", "dangling link", "folder"};
    for (const char* suffix : names) {
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(suffix) + " " + kind);
            QDir(target).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(target));
            const QString name = target + QLatin1String(suffix);
            std::unique_ptr<testsupport::FifoGuard> fifo = plantThing(kind, name, outside);
            ASSERT_TRUE(QFileInfo(name).isSymLink() || QFileInfo::exists(name));
            messages.clear();
            bool ended = false;
            try {
                appshell::RunReportingEngineErrors([&] { maintenance::CopyDataFolder(data.path(), target); });
            } catch (const platform::ui::FatalErrorException& e) {
                ended = true;
                ADD_FAILURE() << "the program ended: " << e.info().key.toStdString();
            }
            if (ended)
                continue;
            ASSERT_EQ(messages.count(), 1u);
            const QString text = messages.last().request.text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("DB65\r"))) << text.toStdString();
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
            said += text.startsWith(QStringLiteral("DB65\r")) && text.contains(name) ? 1 : 0;
            EXPECT_EQ(Bytes(outside), QByteArray("not the program's"));
            EXPECT_FALSE(QFileInfo::exists(elsewherePath(QStringLiteral("nothing-here"))));
            const QStringList left =
                QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            EXPECT_EQ(left, QStringList{QFileInfo(name).fileName()});
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                EXPECT_TRUE(fifo->there());
                fifo.reset();
            }
        }
    }
    EXPECT_EQ(said, int(std::size(names) * std::size(kinds)));
}

// A Backup killed before steps to the disk spread over its whole run: while it ran, its folder said it was
// cut off, so every kill that lands inside it leaves the folder marked, and the next Backup into it asks
// with that said ("DB111"); one that ended leaves no mark. The hold of a killed backup holds nothing: a
// save of the data then removes what it replaces at once.
TEST_F(MaintenanceTest, AKilledBackupLeavesItsFolderMarkedAndTheNextLookSaysSo)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 4}, {"Bo", "Kim", "", "2024-01-02", 4}});
    for (int i = 0; i < 12; ++i)
        Touch(appshell::txtPhotosPath + QStringLiteral("90%1_1_1.gif").arg(i));
    std::mt19937 random(61);
    int64_t steps = 0;
    int marked = 0;
    constexpr int kKills = 12;
    for (int attempt = 0; attempt <= kKills; ++attempt) {
        const QString target = elsewherePath(QStringLiteral("killed%1").arg(attempt));
        int64_t took = 0;
        bool killed = false;
        {
            testsupport::KillPointsWithDiskSteps points;
            const int64_t at = attempt == 0 ? 0 : std::uniform_int_distribution<int64_t>(1, steps)(random);
            if (at == 0)
                points.Restart();
            else
                points.KillAt(at);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                try {
                    maintenance::CopyDataFolder(data.path(), target);
                } catch (...) {
                    _exit(3);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            took = points.Steps();
            killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        }
        if (attempt == 0) {
            steps = took;
            ASSERT_GT(steps, 20);
        }
        const std::string where = "attempt " + std::to_string(attempt);
        // Its PHOTOS folder is made once the note is written; it is whole once every file is there.
        const bool begun = QFileInfo::exists(target + QStringLiteral("/PHOTOS"));
        bool whole = begun && QFileInfo::exists(target + QStringLiteral("/APPRAISE.MDB")) &&
                     QFileInfo::exists(target + QStringLiteral("/marvane.MDB"));
        for (const QString& name : photoNames())
            whole = whole && QFileInfo::exists(target + QStringLiteral("/PHOTOS/") + name);
        if (!killed) {
            EXPECT_TRUE(whole) << where;
            EXPECT_FALSE(maintenance::IsUnfinishedBackup(target)) << where;
            continue;
        }
        if (!begun || whole)
            continue; // killed before there was anything to mark, or once it had all (its note may be gone)
        ++marked;
        EXPECT_TRUE(maintenance::IsUnfinishedBackup(target)) << where;
        messages.clear();
        platform::ui::ScriptedDialogs dialogs;
        dialogs.answerPath(target + QStringLiteral(".~~~"));
        messages.answer(MsgResult::No);
        maintenance::BackupData(data.path(), QStringLiteral("velorAppraise"));
        ASSERT_EQ(messages.count(), 1u) << where;
        EXPECT_TRUE(messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("DB111"))))
            << where << " " << messages.last().request.text.toStdString();
    }
    EXPECT_GE(marked, kKills / 2) << "of " << kKills << " kills";
    // The killed backups' holds hold nothing: a save's replaced photo goes at once.
    messages.clear();
    const QString changed = elsewherePath(QStringLiteral("changed.jpg"));
    Touch(changed, "a photo made anew");
    const QString replaced = QStringLiteral("1_1_1.jpg");
    ASSERT_TRUE(QFileInfo::exists(appshell::txtPhotosPath + replaced));
    appraisaldb::numActiveDb = 0;
    appraisaldb::dbAppraise = jet::Database::Open(dbPath);
    EXPECT_TRUE(SaveNewPhoto(1, 1, changed));
    appraisaldb::WaitForPictureCleanup();
    appraisaldb::CloseAppraisalDatabase();
    EXPECT_FALSE(QFileInfo::exists(appshell::txtPhotosPath + replaced));
}

// A backup onto a disk that fills up (a small file system of its own, in the test's own mount namespace):
// one "DB183" box that says the disk is full, how many photos could not be copied, the first few of them
// and where all of them are listed, a box a screen can show; never "DB27".
TEST_F(MaintenanceTest, ABackupThatFillsItsDiskSaysWhyHowManyAndWhereTheListIs)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    const QByteArray photo(24 * 1024, 'p');
    for (int i = 0; i < 120; ++i)
        Touch(appshell::txtPhotosPath + QStringLiteral("%1_%2_1.jpg").arg(800 + i).arg(i), photo);
    const qint64 databases = QFileInfo(dbPath).size() + QFileInfo(appshell::txtSettingsDbFile).size();
    const QString small = dataPath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    const QString target = small + QStringLiteral("/backup");
    const QByteArray at = QFile::encodeName(small);
    const QByteArray options = "size=" + QByteArray::number(databases + 600 * 1024);
    const int code =
        InMountNamespace([&] { return mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) == 0; },
                         [&] {
                             messages.clear();
                             QDir().mkpath(target);
                             const maintenance::BackupResult result = maintenance::CopyDataFolder(data.path(), target);
                             if (!shown(QStringLiteral("DB27")).isEmpty() || shown(QStringLiteral("DB183")).size() != 1)
                                 return 1;
                             if (!result.diskFull || result.failedPictures.size() < 40)
                                 return 2;
                             const QStringList lines = shown(QStringLiteral("DB183"))[0].split(QChar(13));
                             const QString failed = appshell::GetLabelText(QStringLiteral("DB115")) + QLatin1Char(' ') +
                                                    appshell::GetLabelText(QStringLiteral("DB114")) + QLatin1Char(' ') +
                                                    QString::number(result.failedPictures.size());
                             if (!lines.contains(failed))
                                 return 3;
                             if (lines.size() > 20)
                                 return 4;
                             if (result.listFile.isEmpty() || !lines.contains(result.listFile))
                                 return 5;
                             const QByteArray listed = Bytes(result.listFile);
                             for (const QString& name : result.failedPictures) {
                                 if (!listed.contains(name.toUtf8()))
                                     return 6;
                             }
                             int named = 0;
                             for (const QString& name : result.failedPictures)
                                 named += lines.contains(name) ? 1 : 0;
                             return named == 5 ? 0 : 7;
                         });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << "1 not one DB183, 2 the disk not full or too few failed, 3 no count with why, 4 a box "
                          "too tall, 5 no list named, 6 a name not listed, 7 not five names in the box";
}

// ---- Compact ----

TEST_F(MaintenanceTest, CompactReplacesTheFileByItsCopyAndLeavesNoTemporaryFile)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}, {"Bo", "Kim", "", "2024-01-02", 1}});
    for (const QString& file : {dbPath, appshell::txtSettingsDbFile}) {
        maintenance::CompactDatabaseFile(file);
        EXPECT_FALSE(QFileInfo::exists(maintenance::CompactTemporaryFile(file)));
    }
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 2);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 3);
    EXPECT_EQ(shown(QStringLiteral("DB7")),
              (QStringList{appshell::MessageBoxText(QStringLiteral("DB7"), dbPath),
                           appshell::MessageBoxText(QStringLiteral("DB7"), appshell::txtSettingsDbFile)}));
    // Each file's own name, never one the two files' compactions share.
    EXPECT_EQ(maintenance::CompactTemporaryFile(dbPath), dbPath + QStringLiteral(".compact"));
    EXPECT_NE(maintenance::CompactTemporaryFile(dbPath), maintenance::CompactTemporaryFile(appshell::txtSettingsDbFile));
}

namespace diskorder {
std::vector<QString> seen;
const platform::system::DiskSteps kRecording{
    [](int descriptor) { return platform::system::SystemDiskSteps().flushFile(descriptor); },
    [](const QString& from, const QString& to) {
        seen.push_back(QStringLiteral("rename to ") + QFileInfo(to).fileName());
        return platform::system::SystemDiskSteps().rename(from, to);
    },
    [](const QString& folder) {
        seen.push_back(QStringLiteral("flush folder ") + QDir(folder).dirName());
        return platform::system::SystemDiskSteps().flushFolder(folder);
    },
};
} // namespace diskorder

// Compact, Repair and Backup put their finished copy in place by a rename, and the folder's names reach
// the disk after it (the backup's own folder and the one holding it too): a power cut after the box says
// done brings back neither the old file nor no file.
TEST_F(MaintenanceTest, CompactRepairAndBackupWriteTheFolderToTheDiskAfterTheirRename)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    const QString dataFolder = QStringLiteral("flush folder ") + QDir(data.path()).dirName();
    const QString target = elsewherePath(QStringLiteral("copy"));
    const struct {
        const char* name;
        std::function<void()> work;
        QStringList after; // each flush after the rename of the copy
    } cases[] = {
        {"compact", [] { EXPECT_TRUE(maintenance::CompactDatabaseFile(appshell::txtAppraiseDbFile)); }, {dataFolder}},
        {"repair",
         [] {
             testsupport::DamageTable(appshell::txtAppraiseDbFile, "2Jewelry");
             EXPECT_TRUE(appraisaldb::RepairDatabaseFile(appshell::txtAppraiseDbFile));
         },
         {dataFolder}},
        {"backup", [&] { maintenance::CopyDataFolder(data.path(), target); },
         {QStringLiteral("flush folder copy"), QStringLiteral("flush folder ") + QDir(elsewhere.path()).dirName()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        diskorder::seen.clear();
        platform::system::SetDiskSteps(&diskorder::kRecording);
        c.work();
        platform::system::SetDiskSteps(nullptr);
        const QString trace = QStringList(diskorder::seen.begin(), diskorder::seen.end()).join(QStringLiteral(", "));
        const auto renamed = std::find(diskorder::seen.begin(), diskorder::seen.end(), QStringLiteral("rename to APPRAISE.MDB"));
        ASSERT_NE(renamed, diskorder::seen.end()) << trace.toStdString();
        for (const QString& flush : c.after)
            EXPECT_NE(std::find(renamed, diskorder::seen.end(), flush), diskorder::seen.end())
                << flush.toStdString() << ": " << trace.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("1Clients"), target + QStringLiteral("/APPRAISE.MDB")), 1);
}

// A data folder that cannot be written (here a read-only bind mount, which binds root too) makes Compact and
// Repair say so ("DB63"), never that another program uses the data, which trying again would not mend; the
// file stays as it was. The mount is made in a child process of its own mount namespace; without the right
// to make it the test is skipped.
TEST_F(MaintenanceTest, CompactAndRepairInAFolderThatCannotBeWrittenSaySoNotThatTheDataAreInUse)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 1}});
    const QByteArray before = Bytes(dbPath);
    const int code = InMountNamespace(
        [&] { return BindReadOnly(data.path()); },
        [&] {
            const auto saidOnly = [&](const char* key) {
                return messages.count() == 1 &&
                       messages.last().request.text.startsWith(QLatin1String(key) + QChar(13));
            };
            if (maintenance::CompactDatabaseFile(dbPath))
                return 1;
            if (!saidOnly("DB63"))
                return 2;
            messages.clear();
            if (appraisaldb::RepairDatabaseFile(dbPath))
                return 3;
            return saidOnly("DB63") ? 0 : 4;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << "1, 2: Compact; 3, 4: Repair (said, or what was said)";
    EXPECT_EQ(Bytes(dbPath), before);
}

// A database file whose mode does not let the user write it (root too: a file made read-only is kept so),
// or one on a disk that cannot be written (here a read-only bind mount of the file alone, its folder
// writable), is refused by Compact and Repair before any work: "DB63", the file untouched, never taken for
// damage (no kept copy, no rebuild).
TEST_F(MaintenanceTest, CompactAndRepairRefuseAFileTheUserMayNotWriteAndLeaveIt)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    const auto saidOnly = [&](const char* key) {
        return messages.count() == 1 && messages.last().request.text.startsWith(QLatin1String(key) + QChar(13));
    };
    const auto untouched = [&](const QString& file, const QByteArray& before) {
        return Bytes(file) == before && !QFileInfo::exists(file + QStringLiteral(".damaged.bak")) &&
               !QFileInfo::exists(file + QStringLiteral(".compact")) && !QFileInfo::exists(file + QStringLiteral(".repair"));
    };
    int refused = 0;
    for (const QString& file : {dbPath, appshell::txtSettingsDbFile}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = Bytes(file);
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        messages.clear();
        EXPECT_FALSE(maintenance::CompactDatabaseFile(file));
        EXPECT_TRUE(saidOnly("DB63"));
        refused += saidOnly("DB63") ? 1 : 0;
        messages.clear();
        EXPECT_FALSE(appraisaldb::RepairDatabaseFile(file));
        EXPECT_TRUE(saidOnly("DB63"));
        refused += saidOnly("DB63") ? 1 : 0;
        EXPECT_TRUE(untouched(file, before));
        EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    EXPECT_EQ(refused, 4);

    const QByteArray before = Bytes(dbPath);
    const int code = InMountNamespace(
        [&] { return BindReadOnly(dbPath); },
        [&] {
            messages.clear();
            if (maintenance::CompactDatabaseFile(dbPath))
                return 1;
            if (!saidOnly("DB63"))
                return 2;
            messages.clear();
            if (appraisaldb::RepairDatabaseFile(dbPath))
                return 3;
            if (!saidOnly("DB63"))
                return 4;
            return untouched(dbPath, before) ? 0 : 5;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << "1, 2: Compact; 3, 4: Repair (said, or what was said); 5: a file beside it made";
    EXPECT_TRUE(untouched(dbPath, before));
}

// The appraisal database on a disk that cannot be written (a read-only bind mount of the file) is backed
// up checked all the same: its text index's check, which takes the file's write lock, is made on the copy.
TEST_F(MaintenanceTest, BackupOfADatabaseOnADiskThatCannotBeWrittenIsCheckedAndCopied)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}, {"Bo", "Kim", "", "2024-01-02", 1}});
    const QString target = elsewherePath(QStringLiteral("fromreadonly"));
    const int code = InMountNamespace(
        [&] { return BindReadOnly(dbPath); },
        [&] {
            messages.clear();
            maintenance::CopyDataFolder(data.path(), target);
            const QStringList done = shown(QStringLiteral("DB27"));
            return done.size() == 1 && messages.shown().back().request.text == done[0] ? 0 : 1;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << "the backup was not said done alone";
    const QString copy = target + QLatin1Char('/') + QFileInfo(dbPath).fileName();
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), copy), 3);
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".partial")));
}

// A name Compact or Repair makes beside the file (the compaction's copy, the rebuilt copy, its journal, the
// kept copy being made) or the file's journal, taken by a FIFO, a link (dangling or to a file) or a folder,
// is said naming it ("DB65") before any work: the file as it was, the name as it was, nothing followed, the
// file never called damaged.
TEST_F(MaintenanceTest, CompactAndRepairRefuseEveryKindOfThingAtTheirOwnNamesAndLeaveItThere)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    const QString sound = elsewherePath(QStringLiteral("sound.MDB"));
    const QString damaged = elsewherePath(QStringLiteral("damaged.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    ASSERT_TRUE(QFile::copy(dbPath, damaged));
    testsupport::DamageTable(damaged, "2Jewelry");
    const QString outside = elsewherePath(QStringLiteral("not-ours.txt"));
    Touch(outside, "not the program's");
    enum class Work { Compact, Repair };
    const struct {
        const char* suffix;
        Work work;
        bool damagedFile;
    } names[] = {
        {".compact", Work::Compact, false},       {"-journal", Work::Compact, false},
        {".repair", Work::Repair, true},          {".repair-journal", Work::Repair, true},
        {".damaged.bak.partial", Work::Repair, true}, {"-journal", Work::Repair, false},
    };
    const char* kinds[] = {"fifo", "link", "dangling link", "folder"};
    int said = 0;
    for (const auto& n : names) {
        for (const char* kind : kinds) {
            const QString name = dbPath + QLatin1String(n.suffix);
            SCOPED_TRACE(std::string(n.work == Work::Compact ? "compact " : "repair ") + n.suffix + " " + kind);
            QFile::remove(dbPath);
            ASSERT_TRUE(QFile::copy(n.damagedFile ? damaged : sound, dbPath));
            const QByteArray before = Bytes(dbPath);
            std::unique_ptr<testsupport::FifoGuard> fifo = plantThing(kind, name, outside);
            ASSERT_TRUE(QFileInfo(name).isSymLink() || QFileInfo::exists(name));
            messages.clear();
            const bool done = n.work == Work::Compact ? maintenance::CompactDatabaseFile(dbPath)
                                                      : appraisaldb::RepairDatabaseFile(dbPath);
            EXPECT_FALSE(done);
            ASSERT_EQ(messages.count(), 1u);
            const QString text = messages.last().request.text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("DB65\r"))) << text.toStdString();
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
            said += text.startsWith(QStringLiteral("DB65\r")) && text.contains(name) ? 1 : 0;
            EXPECT_TRUE(Bytes(dbPath) == before);
            EXPECT_FALSE(QFileInfo::exists(dbPath + QStringLiteral(".damaged.bak")));
            EXPECT_FALSE(QFileInfo::exists(elsewherePath(QStringLiteral("nothing-here"))));
            EXPECT_EQ(Bytes(outside), QByteArray("not the program's"));
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                EXPECT_TRUE(fifo->there());
                fifo.reset();
                ASSERT_TRUE(QFile::remove(name));
            } else if (QByteArray(kind) == "folder") {
                ASSERT_TRUE(QDir().rmdir(name));
            } else {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
                ASSERT_TRUE(QFile::remove(name));
            }
        }
    }
    EXPECT_EQ(said, int(std::size(names) * std::size(kinds)));
}

// The programs' own Compact and Repair of both files, killed before steps to the disk spread over their
// whole run: the file's next open (as any program's) removes what they left beside it, the compaction's
// copy of either file included, and the file is the old one or the finished one.
TEST_F(MaintenanceTest, TheNextOpenRemovesWhatTheProgramsKilledCompactAndRepairLeft)
{
    QList<ClientSpec> many;
    for (int i = 0; i < 60; ++i)
        many << ClientSpec{QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), "", "2024-01-01", 2, 0,
                           false, false};
    fill(dbPath, many);
    const QString sound = elsewherePath(QStringLiteral("sound.MDB"));
    const QString damaged = elsewherePath(QStringLiteral("damaged.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    ASSERT_TRUE(QFile::copy(dbPath, damaged));
    testsupport::DamageTable(damaged, "2Jewelry");
    const QString settingsKept = elsewherePath(QStringLiteral("settings.MDB"));
    ASSERT_TRUE(QFile::copy(appshell::txtSettingsDbFile, settingsKept));
    const auto leftovers = [&](const QString& file) {
        QStringList names{data.path() + QStringLiteral("/appraise.tmp"), data.path() + QStringLiteral("/appraise.tmp-journal")};
        for (const char* suffix : {".compact", ".compact-journal", ".compact.again", ".compact.again-journal", ".repair",
                                   ".repair-journal", ".damaged.bak.partial", ".schema", ".schema-journal"})
            names << file + QLatin1String(suffix);
        return names;
    };
    enum class Work { Compact, Repair };
    const struct {
        const char* what;
        Work work;
        QString file;
        QString from;
    } cases[] = {
        {"compact of the appraisals", Work::Compact, dbPath, sound},
        {"compact of the settings", Work::Compact, appshell::txtSettingsDbFile, settingsKept},
        {"repair of the appraisals", Work::Repair, dbPath, damaged},
    };
    testsupport::KillPoints points;
    constexpr int kKillsEach = 6;
    int killed = 0;
    int runs = 0;
    for (const auto& c : cases) {
        const auto run = [&] {
            messages.clear();
            bool done = false;
            try {
                done = c.work == Work::Compact ? maintenance::CompactDatabaseFile(c.file)
                                               : appraisaldb::RepairDatabaseFile(c.file);
            } catch (...) {
                _exit(3);
            }
            _exit(done ? 0 : 4);
        };
        const auto lay = [&] {
            for (const QString& left : leftovers(c.file))
                QFile::remove(left);
            QFile::remove(c.file + QStringLiteral(".damaged.bak"));
            QFile::remove(c.file);
            ASSERT_TRUE(QFile::copy(c.from, c.file));
        };
        lay();
        points.Restart();
        const pid_t counted = fork();
        ASSERT_GE(counted, 0);
        if (counted == 0)
            run();
        int status = 0;
        waitpid(counted, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << " " << status;
        const int64_t steps = points.Steps();
        ASSERT_GT(steps, kKillsEach) << c.what;
        const QByteArray finished = Bytes(c.file);
        for (int k = 0; k < kKillsEach; ++k) {
            const int64_t at = 1 + (steps - 1) * k / (kKillsEach - 1);
            SCOPED_TRACE(std::string(c.what) + " killed at " + std::to_string(at) + " of " + std::to_string(steps));
            lay();
            const QByteArray before = Bytes(c.file);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                points.KillAt(at);
                run();
            }
            waitpid(child, &status, 0);
            ++runs;
            killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
            // The next open, as any program's.
            try {
                jet::Database::Open(c.file).Close();
            } catch (const jet::JetError& e) {
                EXPECT_EQ(e.number(), jet::err::NotADatabase) << e.text().toStdString();
            }
            for (const QString& left : leftovers(c.file))
                EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
            const QByteArray after = Bytes(c.file);
            if (c.work == Work::Compact)
                EXPECT_TRUE(after == before || after == finished);
        }
    }
    // Every kill landed inside the work: none of the runs ended by itself.
    EXPECT_GE(killed, runs - 1) << killed << " of " << runs << " runs killed";
    EXPECT_EQ(runs, int(std::size(cases)) * kKillsEach);
}

// A database reached through a link (APPRAISE.MDB a link to a file in another folder): Compact and Repair
// make their copy beside the file the link names and rename it over that file; the link stays a link to
// it, and what is saved through the link afterwards is in the file compacted or repaired.
TEST_F(MaintenanceTest, CompactAndRepairOfAFileReachedThroughALinkLeaveTheLinkAndWorkOnItsFile)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}, {"Bo", "Kim", "", "2024-01-02", 1}});
    QDir().mkpath(elsewherePath(QStringLiteral("real")));
    const QString target = elsewherePath(QStringLiteral("real/stored.MDB"));
    ASSERT_TRUE(QFile::rename(dbPath, target));
    ASSERT_TRUE(QFile::link(target, dbPath));
    messages.clear();
    EXPECT_TRUE(maintenance::CompactDatabaseFile(dbPath));
    EXPECT_EQ(shown(QStringLiteral("DB7")).size(), 1);
    EXPECT_TRUE(QFileInfo(dbPath).isSymLink());
    EXPECT_EQ(QFileInfo(dbPath).symLinkTarget(), target);
    EXPECT_TRUE(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".compact")));
    EXPECT_FALSE(QFileInfo::exists(dbPath + QStringLiteral(".compact")));
    EXPECT_EQ(rows(QStringLiteral("2Jewelry"), target), 3);

    testsupport::DamageTable(target, "2Jewelry");
    messages.clear();
    EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
    EXPECT_TRUE(QFileInfo(dbPath).isSymLink());
    EXPECT_EQ(QFileInfo(dbPath).symLinkTarget(), target);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".damaged.bak")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".repair")));
    // Saved through the link, found in the file.
    fill(dbPath, {{"Cy", "Ng", "", "2024-01-03", 1}});
    EXPECT_EQ(rows(QStringLiteral("1Clients"), target), rows(QStringLiteral("1Clients"), dbPath));
    EXPECT_TRUE(QFileInfo(dbPath).isSymLink());
}

// The folder written to the disk after the rename that put a compacted file, a backup's copy or a repaired
// file in place: when the disk does not take it (a removed disk), the work is never said done ("DB7",
// "DB27", "DB8") but said as not sure to last ("DB69", naming the folder).
namespace unflushed {
const platform::system::DiskSteps kFolderFails{
    [](int descriptor) { return platform::system::SystemDiskSteps().flushFile(descriptor); },
    [](const QString& from, const QString& to) { return platform::system::SystemDiskSteps().rename(from, to); },
    [](const QString&) { return false; },
};
} // namespace unflushed

TEST_F(MaintenanceTest, CompactBackupAndRepairWhoseFolderTheDiskDidNotTakeAreNeverSaidDone)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    const QString target = elsewherePath(QStringLiteral("copy"));
    const struct {
        const char* name;
        const char* done;
        std::function<void()> work;
        QString folder;
    } cases[] = {
        {"compact", "DB7", [] { EXPECT_TRUE(maintenance::CompactDatabaseFile(appshell::txtAppraiseDbFile)); },
         data.path()},
        {"backup", "DB27", [&] { maintenance::CopyDataFolder(data.path(), target); }, target},
        {"repair", "DB8", [] { EXPECT_TRUE(appraisaldb::RepairDatabaseFile(appshell::txtAppraiseDbFile)); },
         data.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        platform::system::SetDiskSteps(&unflushed::kFolderFails);
        c.work();
        platform::system::SetDiskSteps(nullptr);
        EXPECT_TRUE(shown(QLatin1String(c.done)).isEmpty());
        const QStringList warned = shown(QStringLiteral("DB69"));
        ASSERT_EQ(warned.size(), 1);
        EXPECT_TRUE(warned.first().contains(c.folder)) << warned.first().toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("1Clients"), target + QStringLiteral("/APPRAISE.MDB")), 1);
    messages.clear();
    EXPECT_TRUE(maintenance::CompactDatabaseFile(appshell::txtAppraiseDbFile));
    EXPECT_EQ(shown(QStringLiteral("DB7")).size(), 1);
}

// A repair on a disk with room for the kept copy and not for the rebuild (a small file system of its own,
// mounted in the test's own mount namespace): "DB62" (free some space, then try again), never the end of
// the program; the file and the kept copy as they were.
TEST_F(MaintenanceTest, ARepairOnADiskWithoutRoomForTheRebuildSaysTheDiskIsFull)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2}});
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::DefaultWorkspace().BeginTrans();
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("1Clients"));
        for (int i = 0; i < 5000; ++i) {
            rs.AddNew();
            rs.SetField(QStringLiteral("txtFirst"), QStringLiteral("First%1").arg(i));
            rs.SetField(QStringLiteral("txtLast"), QString(30, QChar('a' + i % 26)));
            rs.Update();
        }
        rs.Close();
        jet::DefaultWorkspace().CommitTrans();
        db.Close();
    }
    testsupport::DamageTable(dbPath, "2Jewelry");
    const QByteArray damagedBytes = Bytes(dbPath);
    const QString small = dataPath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    const QString file = small + QStringLiteral("/APPRAISE.MDB");
    const QByteArray at = QFile::encodeName(small);
    const qint64 size = damagedBytes.size();
    ASSERT_GT(size, 300000);
    const QByteArray options = "size=" + QByteArray::number(size + size / 2 + 65536);
    const int code = InMountNamespace(
        [&] { return mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) == 0; },
        [&] {
            {
                QFile out(file);
                if (!out.open(QIODevice::WriteOnly) || out.write(damagedBytes) != size)
                    return 10;
            }
            appshell::txtAppraiseDbFile = file;
            messages.clear();
            int ends = 0;
            appshell::SetProgramEnd([&] { ++ends; });
            bool repaired = true;
            try {
                repaired = appraisaldb::RepairDatabaseFile(file);
            } catch (...) {
                return 1; // the program's end ("DB12")
            }
            if (repaired)
                return 2;
            if (messages.count() != 1 || !messages.last().request.text.startsWith(QStringLiteral("DB62\r")))
                return 3;
            if (Bytes(file) != damagedBytes)
                return 4;
            const QString kept = file + QStringLiteral(".damaged.bak");
            if (QFileInfo::exists(kept) && Bytes(kept) != damagedBytes)
                return 5;
            if (QFileInfo::exists(file + QStringLiteral(".repair")))
                return 6;
            return ends == 0 ? 0 : 7;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace could be made here";
    EXPECT_EQ(code, 0) << "1 the program ended, 2 repaired, 3 not DB62 alone, 4 the file changed, 5 the kept copy "
                          "changed, 6 the rebuild left, 7 ended";
}

TEST_F(MaintenanceTest, CompactWhileAnotherProgramHasTheFileOpenIsRefusedAndTheFileStays)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 1}});
    Touch(maintenance::CompactTemporaryFile(dbPath), "left over");
    // Another program has the file open through the engine.
    jet::Database other = jet::Database::Open(dbPath);
    const QByteArray before = Bytes(dbPath);
    // It is in use, not damaged: said so ("DB60"), and the program goes on.
    EXPECT_FALSE(maintenance::CompactDatabaseFile(dbPath));
    EXPECT_EQ(shown(QStringLiteral("DB60")).size(), 1);
    other.Close();
    EXPECT_EQ(Bytes(dbPath), before);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 1);
    EXPECT_TRUE(shown(QStringLiteral("DB7")).isEmpty());
}

// What the progress bar is told.
class ProgressRecord : public appshell::ProgressSink {
public:
    ProgressRecord() : previous_(appshell::SetProgressSink(this)) {}
    ~ProgressRecord() override { appshell::SetProgressSink(previous_); }
    void SetProgressVisible(bool visible) override { visible_ = visible; }
    void SetProgressValue(int percent) override
    {
        if (visible_)
            shownValues << percent;
        value_ = percent;
    }
    int ProgressValue() const override { return value_; }
    QList<int> shownValues; // while the bar is shown

private:
    appshell::ProgressSink* previous_;
    bool visible_ = false;
    int value_ = 0;
};

// Compact and Backup run the engine's check of the whole file first, with the progress bar. A page put
// back from an older copy of the appraisal database (a write that never reached the disk) passes its
// checksum, not the check: the repair is offered ("DB61") and nothing is copied on, the file as it was.
TEST_F(MaintenanceTest, CompactAndBackupCheckTheWholeFileFirstAndCopyNoDamagedFileOn)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 3}, {"Bo", "Kim", "", "2024-01-02", 2}});
    {
        ProgressRecord bar;
        EXPECT_TRUE(maintenance::CompactDatabaseFile(dbPath));
        ASSERT_FALSE(bar.shownValues.isEmpty());
        EXPECT_EQ(bar.shownValues.last(), 100);
        EXPECT_TRUE(std::is_sorted(bar.shownValues.begin(), bar.shownValues.end()));
        bar.shownValues.clear();
        maintenance::CopyDataFolder(data.path(), elsewherePath(QStringLiteral("sound")));
        EXPECT_TRUE(bar.shownValues.contains(100));
        EXPECT_EQ(shown(QStringLiteral("DB27")).size(), 1);
    }
    const QString older = dataPath(QStringLiteral("older.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, older));
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"), QString(), QStringLiteral("numJewelry_ID"));
        rs.Edit();
        rs.SetField(QStringLiteral("numGrand_Total_Value"), 37803.25);
        rs.Update();
        rs.Close();
        db.Close();
    }
    qint64 pageSize = 0;
    for (const qint64 leaf : testsupport::LeafPages(dbPath, "2Jewelry", &pageSize))
        testsupport::PutBackPage(dbPath, older, leaf, pageSize);
    QFile::remove(older);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 5); // every page passes its own check
    const QByteArray before = Bytes(dbPath);

    int ends = 0;
    appshell::SetProgramEnd([&] { ++ends; });
    const QString target = elsewherePath(QStringLiteral("damaged"));
    const std::function<void()> operations[] = {
        [&] { EXPECT_FALSE(maintenance::CompactDatabaseFile(dbPath)); },
        [&] { maintenance::CopyDataFolder(data.path(), target); },
    };
    for (const auto& operation : operations) {
        messages.clear();
        messages.answer(MsgResult::No); // "DB61"
        ends = 0;
        appshell::RunReportingEngineErrors(operation);
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(Bytes(dbPath) == before);
        EXPECT_FALSE(QFileInfo::exists(maintenance::CompactTemporaryFile(dbPath)));
        EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    appshell::SetProgramEnd({});
}

// A file of the current version made without the search indexes (restored from elsewhere): Compact adds
// every one the schema has, and the searches find exactly what they found before.
TEST_F(MaintenanceTest, CompactAddsTheSearchIndexesAFileLacks)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 3}, {"Bo", "Kim", "", "2024-01-02", 2}});
    const QStringList conditions = {
        QStringLiteral("txtDesc Like \"*opal*\""),
        QStringLiteral("txtDesc Like \"*ring*\" AND numGrand_Total_Value >= 150"),
        QStringLiteral("txtU_Date >= #1/1/2020#"),
        QStringLiteral("numGrand_Total_Value Between 100 And 300"),
    };
    const auto found = [&] {
        QList<QList<int>> ids;
        jet::Database db = jet::Database::Open(dbPath);
        for (const QString& condition : conditions) {
            QList<int> these;
            for (jet::Recordset rs =
                     db.OpenRecordset(QStringLiteral("2Jewelry"), condition, QStringLiteral("numJewelry_ID"));
                 !rs.IsEOF(); rs.MoveNext())
                these << rs.Field(QStringLiteral("numJewelry_ID")).ToInt32();
            ids << these;
        }
        db.Close();
        return ids;
    };
    QList<QPair<QString, QString>> removed;
    {
        jet::Database db = jet::Database::Open(dbPath);
        db.UpdateRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID <= 2"),
                      {{QStringLiteral("txtDesc"), jet::Value(QStringLiteral("Opal ring")), {}}});
        db.UpdateRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID >= 2"),
                      {{QStringLiteral("txtDesc"), jet::Value(QStringLiteral("Gold ring")), {}},
                       {QStringLiteral("numGrand_Total_Value"), jet::Value(200.0f), {}}});
        db.UpdateRows(QStringLiteral("2Jewelry"), QString(),
                      {{QStringLiteral("txtU_Date"), jet::Value::Date(45000), {}}});
        for (const QString& table : appraisaldb::AppraisalTableNames()) {
            const jet::TableDef def = db.GetTableDef(table);
            for (const jet::IndexDef& index : def.Indexes()) {
                if (!index.unique && index.name != QLatin1String("PrimaryKey")) {
                    db.DeleteIndex(table, index.name);
                    removed.append({table, index.name});
                }
            }
        }
        db.DeleteTextIndex(QStringLiteral("2Jewelry"));
        db.Close();
    }
    ASSERT_TRUE(removed.contains(QPair<QString, QString>(QStringLiteral("2Jewelry"), QStringLiteral("txtU_Date"))));
    const QList<QList<int>> before = found();
    EXPECT_EQ(before[0], (QList<int>{1}));
    EXPECT_EQ(before[1], (QList<int>{2, 3, 4, 5}));

    EXPECT_TRUE(maintenance::CompactDatabaseFile(dbPath));
    EXPECT_EQ(shown(QStringLiteral("DB7")).size(), 1);
    jet::Database db = jet::Database::Open(dbPath);
    for (const auto& [table, name] : removed)
        EXPECT_NE(db.GetTableDef(table).FindIndex(name), nullptr) << table.toStdString() << " " << name.toStdString();
    for (const appraisaldb::AppraisalTextIndex& index : appraisaldb::AppraisalTextIndexes())
        EXPECT_EQ(db.TextIndexFields(index.table).size(), index.fields.size()) << index.table.toStdString();
    db.Close();
    EXPECT_EQ(found(), before);
    // A second compaction finds nothing to add.
    jet::Database again = jet::Database::Open(dbPath);
    EXPECT_EQ(appraisaldb::AddMissingSearchIndexes(again), 0);
    again.Close();

    // A text index made before it kept places is made anew by the next compaction.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                                  platform::jet::detail::CheckedVfs()),
                  SQLITE_OK);
        QStringList columns;
        const QStringList fields = appraisaldb::AppraisalTextIndexes().front().fields;
        for (const QString& field : fields)
            columns << QLatin1Char('"') + field + QLatin1Char('"');
        const QByteArray sql = ("DROP TABLE \"_jet_text_2Jewelry\"; CREATE VIRTUAL TABLE \"_jet_text_2Jewelry\" USING "
                                "fts5(" +
                                columns.join(QStringLiteral(", ")) +
                                ", content='2Jewelry', tokenize='trigram case_sensitive 0', detail='column'); "
                                "INSERT INTO \"_jet_text_2Jewelry\" (\"_jet_text_2Jewelry\") VALUES ('rebuild')")
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }
    EXPECT_EQ(found(), before);
    EXPECT_TRUE(maintenance::CompactDatabaseFile(dbPath));
    jet::Database remade = jet::Database::Open(dbPath);
    EXPECT_TRUE(remade.TextIndexKeepsPlaces(QStringLiteral("2Jewelry")));
    remade.Close();
    EXPECT_EQ(found(), before);
}

// ---- Delete all, delete duplicates ----

TEST_F(MaintenanceTest, DeleteAllAsksWithTheCountAndRemovesAppraisalsAndFiles)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2, 0, true}, {"Bo", "Kim", "", "2024-01-02", 1, 0, true}});
    Touch(appshell::txtPhotosPath + QStringLiteral("other.txt"));
    messages.answer(MsgResult::No);
    maintenance::DeleteAllClients();
    EXPECT_TRUE(messages.last().request.text.endsWith(QStringLiteral(" 2 ") + appshell::GetLabelText("9")));
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 2);
    EXPECT_EQ(photoNames().size(), 6);
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());

    messages.answer(MsgResult::Yes);
    maintenance::DeleteAllClients();
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 0);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 0);
    EXPECT_EQ(photoNames(), QStringList{"other.txt"});
    EXPECT_EQ(shown(QStringLiteral("DB16")), QStringList{appshell::MessageBoxText(QStringLiteral("DB16"), {})});
    // Shown with no counts after it here, and with them after Delete Duplicates: it reads whole either way.
    const QString finished = appshell::GetMessageText(QStringLiteral("DB16"));
    EXPECT_TRUE(finished.endsWith(QLatin1Char('.'))) << finished.toStdString();
    EXPECT_FALSE(finished.contains(QStringLiteral("follow"), Qt::CaseInsensitive)) << finished.toStdString();
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
}

// On a disk or share that fails every open for writing (EIO), Delete All is a save that failed: "DB64",
// nothing deleted, and the program goes on. Run in a child process, whose opens fail so.
TEST_F(MaintenanceTest, DeleteAllOnAFailingDiskIsSaidAsAFailedSaveAndTheProgramGoesOn)
{
    fill(dbPath, {{"Ann", "Lee", "", "2024-01-01", 2, 0, true}, {"Bo", "Kim", "", "2024-01-02", 1, 0, true}});
    using testsupport::ChildOutcome;
    const int outcome = testsupport::SaveOnAFailingDisk(
        [&] {
            messages.clear();
            messages.answerAll({MsgResult::Yes, MsgResult::OK});
            maintenance::DeleteAllClients();
        },
        [&] { return shown(QStringLiteral("DB64")).size() == 1 && !appraisaldb::dbAppraise.IsOpen(); });
    if (outcome == ChildOutcome::NoFilter)
        GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(outcome, ChildOutcome::SaidAndWentOn);
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 2);
    EXPECT_EQ(photoNames().size(), 5);
}

TEST_F(MaintenanceTest, DeleteDuplicatesKeepsTheFirstOfEqualClientsWithItsAppraisals)
{
    const QList<int32_t> ids = fill(dbPath, {{"", "", "", "", 0},
                                             {"", "", "", "", 1, 0, true},
                                             {"Ana", "Garcia", "M", "2024-01-01", 1, 0, true},
                                             {"Ana", "GARCIA", "M", "2024-01-01", 1},
                                             {"Bo", "Kim", "", "2024-01-02", 2, 0, true},
                                             {"Bo", "Kim", "", "2024-01-02", 1, 0, true}});
    maintenance::DeleteDuplicateClients();
    QStringList kept =
        column(QStringLiteral("1Clients"), QStringLiteral("numClient_ID"), QStringLiteral("numClient_ID"));
    EXPECT_EQ(kept, (QStringList{QString::number(ids[0]), QString::number(ids[2]), QString::number(ids[3]),
                                 QString::number(ids[4])}));
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 4);
    for (const QString& name : photoNames()) {
        EXPECT_FALSE(name.startsWith(QString::number(ids[1]) + QLatin1Char('_')) ||
                     name.startsWith(QString::number(ids[5]) + QLatin1Char('_')) ||
                     name.startsWith(QString::number(ids[5]) + QLatin1Char('.')))
            << name.toStdString();
    }
    EXPECT_EQ(photoNames().size(), 6);
    EXPECT_TRUE(photoNames().contains(QString::number(ids[2]) + QStringLiteral(".jpg")));
    EXPECT_EQ(shown(QStringLiteral("DB16")),
              QStringList{appshell::MessageBoxText(QStringLiteral("DB16"), QStringLiteral(" 6: 2 Client records. "))});
    EXPECT_EQ(shown(QStringLiteral("DB21")).size(), 1);
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());

    messages.clear();
    maintenance::DeleteDuplicateClients();
    EXPECT_EQ(shown(QStringLiteral("DB16")),
              QStringList{appshell::MessageBoxText(QStringLiteral("DB16"), QStringLiteral(" 4: 0 Client records. "))});
    EXPECT_TRUE(shown(QStringLiteral("DB21")).isEmpty());
}

// ---- Append and import ----

class PortalTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        QDir().mkpath(dataPath(QStringLiteral("portal")));
        portal = dataPath(QStringLiteral("portal/APPRAISE.MDB"));
        EXPECT_TRUE(QFile::copy(dbPath, portal));
        portalPhotos = dataPath(QStringLiteral("portal/PHOTOS/"));
        maintenance::txtImportDbFile = portal;
    }
    // Runs the operation while nothing can be staged in PHOTOS, so no client picture can be copied.
    void WithPicturesBlocked(void (*operation)())
    {
        QFile blocker(appshell::txtPhotosPath + QStringLiteral("~saving"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        operation();
        blocker.remove();
    }
    // The current database holds the client Kim, and every appraisal it holds is his.
    void ExpectOnlyKimWithHisAppraisal()
    {
        EXPECT_EQ(column(QStringLiteral("1Clients"), QStringLiteral("txtLast"), QStringLiteral("numClient_ID")),
                  QStringList{"Kim"});
        const QStringList kim = column(QStringLiteral("1Clients"), QStringLiteral("numClient_ID"), QString());
        EXPECT_EQ(column(QStringLiteral("2Jewelry"), QStringLiteral("numClient_Id"), QStringLiteral("numJewelry_ID")),
                  kim);
    }
    QString portal;
    QString portalPhotos;
};

TEST_F(PortalTest, AppendCopiesEveryClientWithItsAppraisalsAndPictures)
{
    fill(dbPath, {{"Cur", "Rent", "", "2024-01-01", 1}});
    fill(portal,
         {{"Ann", "Lee", "", "2023-05-01", 2, 0, true},
          {"Bo", "Kim", "", "2023-05-02", 0},
          {"Cy", "Day", "", "2023-05-03", 1, 1}},
         portalPhotos);
    appraisaldb::numBulkMode = 1;
    maintenance::AppendImportDatabase();
    appraisaldb::numBulkMode = 0;

    EXPECT_EQ(rows(QStringLiteral("1Clients")), 4);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 4);
    EXPECT_EQ(column(QStringLiteral("1Clients"), QStringLiteral("txtLast"), QStringLiteral("numClient_ID")),
              (QStringList{"Rent", "Lee", "Kim", "Day"}));
    // The copies keep their dates and marks; the portal is unchanged.
    EXPECT_EQ(column(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow"), QStringLiteral("numJewelry_ID")),
              (QStringList{"0", "0", "0", "1"}));
    EXPECT_EQ(rows(QStringLiteral("1Clients"), portal), 3);
    const QStringList ids =
        column(QStringLiteral("1Clients"), QStringLiteral("numClient_ID"), QStringLiteral("numClient_ID"));
    EXPECT_TRUE(photoNames().contains(ids[1] + QStringLiteral(".jpg")));
    EXPECT_EQ(shown(QStringLiteral("DB14")),
              QStringList{appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 3 Client(s)"))});
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_FALSE(appraisaldb::dbImport.IsOpen());
    EXPECT_EQ(appraisaldb::numActiveDb, 0);
}

TEST_F(PortalTest, AClientThatCannotBeAppendedKeepsItsAppraisalsOutOfOtherClients)
{
    fill(portal, {{"Ann", "Lee", "", "2023-05-01", 2, 0, true}, {"Bo", "Kim", "", "2023-05-02", 1, 0, false, false}},
         portalPhotos);
    // Ann's picture cannot be copied, so Ann is not added.
    appraisaldb::numBulkMode = 1;
    WithPicturesBlocked(maintenance::AppendImportDatabase);
    appraisaldb::numBulkMode = 0;

    ExpectOnlyKimWithHisAppraisal();
    EXPECT_EQ(shown(QStringLiteral("Pic2")).size(), 1);
    EXPECT_EQ(shown(QStringLiteral("DB14")),
              QStringList{appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 1 Client(s)"))});
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_EQ(appraisaldb::numActiveDb, 0);
}

TEST_F(PortalTest, ImportGoesOnWithTheNextClientWhenAClientCannotBeAdded)
{
    fill(portal,
         {{"Ann", "Lee", "", "2023-05-01", 2, 2, true},
          {"Bo", "Kim", "", "2023-05-02", 1, 1, false, false},
          {"Cy", "Day", "", "2023-05-03", 1, 1, true}},
         portalPhotos);
    // The pictures of Ann and Cy cannot be copied, so they are not added.
    WithPicturesBlocked(maintenance::ImportSelectedAppraisals);

    ExpectOnlyKimWithHisAppraisal();
    EXPECT_EQ(shown(QStringLiteral("Pic2")).size(), 2); // once for each client, not for each appraisal
    EXPECT_EQ(shown(QStringLiteral("DB14")),
              QStringList{
                  appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 1 Client(s) \\ 1 Appraisal(s)"))});
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_FALSE(appraisaldb::dbImport.IsOpen());
    EXPECT_EQ(appraisaldb::numActiveDb, 0);
}

TEST_F(PortalTest, TheCurrentDatabaseInOtherCaseIsRefusedAsPortal)
{
    fill(dbPath, {{"Cur", "Rent", "", "2024-01-01", 1}});
    maintenance::txtImportDbFile = dbPath.toLower() == dbPath ? dbPath.toUpper() : dbPath.toLower();
    for (auto operation : {maintenance::AppendImportDatabase, maintenance::ImportSelectedAppraisals}) {
        messages.clear();
        operation();
        EXPECT_EQ(shown(QStringLiteral("DB13")).size(), 1);
        EXPECT_EQ(messages.count(), 1u);
    }
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 1);
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
}

TEST_F(PortalTest, ImportCopiesTheMarkedAppraisalsWithTheirClientsEachTime)
{
    fill(portal, {{"Ann", "Lee", "", "2023-05-01", 3, 2, true}, {"Bo", "Kim", "", "2023-05-02", 1, 0}}, portalPhotos);
    for (int run = 1; run <= 2; ++run) {
        maintenance::ImportSelectedAppraisals();
        EXPECT_EQ(rows(QStringLiteral("1Clients")), run);
        EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 2 * run);
        EXPECT_EQ(shown(QStringLiteral("DB14")).constLast(),
                  appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 1 Client(s) \\ 2 Appraisal(s)")));
    }
    EXPECT_EQ(column(QStringLiteral("2Jewelry"), QStringLiteral("txtWorkflow"), QStringLiteral("numJewelry_ID")),
              QStringList(4, QStringLiteral("Imported")));
    EXPECT_EQ(column(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow"), QStringLiteral("numJewelry_ID")),
              QStringList(4, QStringLiteral("2")));
    EXPECT_EQ(
        column(QStringLiteral("2Jewelry"), QStringLiteral("numWorkflow"), QStringLiteral("numJewelry_ID"), portal),
        (QStringList{"1", "1", "0", "0"}));
    EXPECT_FALSE(appraisaldb::dbImport.IsOpen());
}

// An append or an import from a portal whose PHOTOS folder is gone: the records come without their
// photos, and one box at the end says how many photo files could not be brought, names the first few and
// where the list of all of them is; no box for each record ("Pic3").
TEST_F(PortalTest, PhotosAPortalLacksAreToldOnceWithTheirCountAndTheirList)
{
    fill(portal,
         {{"Ann", "Lee", "", "2023-05-01", 4, 4, true},
          {"Bo", "Kim", "", "2023-05-02", 3, 3, true},
          {"Cy", "Day", "", "2023-05-03", 2, 2}},
         portalPhotos);
    QStringList lacking;
    for (const QString& name : photoNames(portalPhotos))
        lacking << portalPhotos + name;
    ASSERT_EQ(lacking.size(), 11); // nine appraisals' photos, two clients' pictures
    ASSERT_TRUE(QDir(portalPhotos).removeRecursively());
    const struct {
        const char* name;
        void (*operation)();
    } operations[] = {{"append", maintenance::AppendImportDatabase}, {"import", maintenance::ImportSelectedAppraisals}};
    int run = 0;
    for (const auto& o : operations) {
        SCOPED_TRACE(o.name);
        messages.clear();
        o.operation();
        ++run;
        EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 9 * run);
        EXPECT_EQ(rows(QStringLiteral("3Photos")), 0);
        EXPECT_TRUE(shown(QStringLiteral("Pic3")).isEmpty()) << shown(QStringLiteral("Pic3")).size();
        EXPECT_EQ(shown(QStringLiteral("DB14")).size(), 1);
        const QStringList told = shown(QStringLiteral("Pic9"));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(messages.last().request.text, told[0]);
        const QStringList lines = told[0].split(QChar(13));
        const int at = lines.indexOf(QStringLiteral("11"));
        ASSERT_GE(at, 0) << told[0].toStdString();
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(lacking.contains(lines.value(at + i))) << lines.value(at + i).toStdString();
        EXPECT_EQ(lines.value(at + 6), appshell::GetLabelText(QStringLiteral("DB117")).arg(6));
        EXPECT_EQ(lines.value(at + 7), appshell::GetLabelText(QStringLiteral("Pic10")));
        const QByteArray list = Bytes(lines.value(at + 8));
        for (const QString& file : lacking)
            EXPECT_TRUE(list.contains(file.toUtf8())) << file.toStdString();
        EXPECT_EQ(lines.size(), at + 9);
    }
}

TEST_F(PortalTest, ImportWithoutMarkedAppraisalsReportsNothingCopied)
{
    fill(portal, {{"Bo", "Kim", "", "2023-05-02", 2, 0}}, portalPhotos);
    maintenance::ImportSelectedAppraisals();
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 0);
    EXPECT_EQ(shown(QStringLiteral("DB14")),
              QStringList{
                  appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 0 Client(s) \\ 0 Appraisal(s)"))});
}

TEST_F(PortalTest, ImportStopsAtAMissingClientClosesEverythingAndReportsWhatWasCopied)
{
    const QList<int32_t> ids =
        fill(portal, {{"Ann", "Lee", "", "2023-05-01", 1, 1}, {"Gone", "Away", "", "2023-05-02", 1, 1}}, portalPhotos);
    // Another program left an appraisal without its client.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(portal.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, platform::jet::detail::CheckedVfs()),
        SQLITE_OK);
    const QByteArray sql =
        "PRAGMA foreign_keys=OFF; DELETE FROM \"1Clients\" WHERE numClient_ID = " + QByteArray::number(ids[1]);
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    maintenance::ImportSelectedAppraisals();
    EXPECT_EQ(
        shown(QStringLiteral("DB0")),
        QStringList{appshell::MessageBoxText(
            QStringLiteral("DB0"), QStringLiteral("Critical Database error input client ") + QString::number(ids[1]))});
    EXPECT_EQ(shown(QStringLiteral("DB14")),
              QStringList{
                  appshell::MessageBoxText(QStringLiteral("DB14"), QStringLiteral(" 1 Client(s) \\ 1 Appraisal(s)"))});
    EXPECT_EQ(rows(QStringLiteral("1Clients")), 1);
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 1);
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_FALSE(appraisaldb::dbImport.IsOpen());
}

// Every name the programs use beside a database file for their own work, as a user may have them too.
QStringList WorkingNames(const QString& file)
{
    QStringList names;
    for (const char* suffix : {".compact",
                               ".compact-journal",
                               ".compact.again",
                               ".compact.again-journal",
                               ".repair",
                               ".repair-journal",
                               ".schema",
                               ".schema-journal",
                               ".partial",
                               ".partial-journal",
                               ".damaged.bak",
                               ".damaged.bak.partial",
                               ".damaged-2.bak",
                               ".damaged-2.bak.partial",
                               ".damaged.txt",
                               ".damaged-2.txt",
                               ".damaged.txt.~0123456789abcdef.tmp",
                               ".damaged-2.txt.~0123456789abcdef.tmp",
                               ".upgrading",
                               ".upgrading.~0123456789abcdef.tmp",
                               ".repair-note",
                               ".repair-note.new",
                               ".lock"})
        names << file + QLatin1String(suffix);
    return names;
}

TEST_F(PortalTest, AppendAndImportLeaveThePortalsFolderAsItWasWhateverItsNeighboursAre)
{
    fill(portal, {{"Ann", "Lee", "", "2023-05-01", 2, 1, true}, {"Bo", "Kim", "", "2023-05-02", 1, 1}}, portalPhotos);
    const QByteArray portalBytes = Bytes(portal);
    const QString outside = elsewherePath(QStringLiteral("notes.txt"));
    Touch(outside, "a note kept elsewhere");
    // Each kind of thing a user may keep at the programs' names: notes of their own, a byte copy of the
    // portal (as a repair keeps one), a link out of the folder, a dangling link, a FIFO.
    enum Kind { Notes, ByteCopy, Link, Dangling, Fifo };
    int folders = 0;
    int fifos = 0;
    for (const Kind kind : {Notes, ByteCopy, Link, Dangling, Fifo}) {
        for (const auto operation : {maintenance::AppendImportDatabase, maintenance::ImportSelectedAppraisals}) {
            const QString folder = dataPath(QStringLiteral("portal-%1").arg(folders++));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/PHOTOS")));
            const QString file = folder + QStringLiteral("/PORTAL.MDB");
            ASSERT_TRUE(QFile::copy(portal, file));
            for (const QString& photo : photoNames(portalPhotos))
                ASSERT_TRUE(QFile::copy(portalPhotos + photo, folder + QStringLiteral("/PHOTOS/") + photo));
            std::vector<std::unique_ptr<testsupport::FifoGuard>> guards;
            for (const QString& name : WorkingNames(file)) {
                switch (kind) {
                case Notes:
                    Touch(name, "notes of my own: " + QFile::encodeName(name));
                    break;
                case ByteCopy:
                    Touch(name, portalBytes);
                    break;
                case Link:
                    ASSERT_TRUE(QFile::link(outside, name));
                    break;
                case Dangling:
                    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone"), name));
                    break;
                case Fifo:
                    guards.push_back(std::make_unique<testsupport::FifoGuard>(name));
                    ASSERT_TRUE(guards.back()->made());
                    ++fifos;
                    break;
                }
                // Old enough to pass for what a write cut off long ago left.
                const QDateTime old = QDateTime::currentDateTime().addDays(-2);
                struct timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
                ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, AT_SYMLINK_NOFOLLOW);
            }
            const std::vector<std::string> before = testsupport::FolderContents(folder);
            messages.clear();
            maintenance::txtImportDbFile = file;
            appraisaldb::numBulkMode = 1;
            operation();
            appraisaldb::numBulkMode = 0;
            EXPECT_EQ(shown(QStringLiteral("DB14")).size(), 1) << folder.toStdString();
            EXPECT_EQ(testsupport::FolderContents(folder), before) << "kind " << kind;
            for (const auto& guard : guards)
                EXPECT_FALSE(guard->hung());
            EXPECT_EQ(Bytes(outside), QByteArray("a note kept elsewhere"));
        }
    }
    EXPECT_EQ(folders, 10);
    EXPECT_EQ(fifos, 2 * WorkingNames(portal).size());
    // Every appraisal was copied each time: 3 by Append, 2 marked ones by Import, five times over.
    EXPECT_EQ(rows(QStringLiteral("2Jewelry")), 5 * (3 + 2));
}

TEST_F(PortalTest, AppendFromAPortalOnAReadOnlyDiskCopiesItAndLeavesItAsItWas)
{
    fill(portal, {{"Ann", "Lee", "", "2023-05-01", 2, 0, true}, {"Bo", "Kim", "", "2023-05-02", 1}}, portalPhotos);
    const QString folder = QFileInfo(portal).absolutePath();
    const std::vector<std::string> before = testsupport::FolderContents(folder);
    const int code = InMountNamespace(
        [&] { return BindReadOnly(folder); },
        [&] {
            messages.clear();
            appraisaldb::numBulkMode = 1;
            maintenance::AppendImportDatabase();
            appraisaldb::numBulkMode = 0;
            return shown(QStringLiteral("DB14")).size() == 1 && rows(QStringLiteral("2Jewelry")) == 3 ? 0 : 1;
        });
    if (code == kNoMounts)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testsupport::FolderContents(folder), before);
}

} // namespace
