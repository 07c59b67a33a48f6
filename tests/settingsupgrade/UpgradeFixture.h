/*
 * Gives each upgrade test its own settings file and a controlled surrounding. CachedFile builds
 * the costly databases once, MakeFile copies the version-3 one and lifts it to the wanted version,
 * and Upgrade then runs the code under test. The program's settings code works on the global
 * settings::dbSettings, so the helpers that use it open it and close it again, while Column,
 * HasRow and Change open the file by themselves. SetUp swaps the clipboard, clock, program starter
 * and upgrade hook, and TearDown puts them back or clears them, so nothing leaks into the next
 * test.
 */
#pragma once

// Settings files of older versions, made by the version-3 builder and the upgrade steps, with the message
// file, scripted boxes, fatal reports that throw, a pause clock that runs at once and a clipboard on which
// the converter (its real unpacking, in this process) or a misbehaving one answers.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/ConverterExchange.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Desktop.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "programs/lzh/ConverterSession.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsUpgrade.h"
#include "tests/settingsupgrade/SettingsVersion3.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace upgradetest {

namespace jet = platform::jet;
using platform::ui::MsgResult;

inline QString DataFolder()
{
    return testsupport::sourceDir() + QStringLiteral("/data/settings");
}

// Built once per run; tests copy them.
inline QString CachedFile(const QString& name, const std::function<void(const QString&)>& build)
{
    // An inline function has one static for the whole program, so test files that include this
    // header share the folder and what was built in it. It is removed when the program ends.
    static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->filePath(name);
    // The name alone decides: a second build function under a name already used would not run. A
    // version-3 build that throws deletes its file, so the next caller tries again.
    if (!QFile::exists(path))
        build(path);
    return path;
}
inline QString FreshVersion24File()
{
    return CachedFile(QStringLiteral("fresh.MDB"),
                      [](const QString& path) { settings::BuildSettingsDatabase(path, DataFolder()); });
}
inline QString Version3File()
{
    return CachedFile(QStringLiteral("v3.MDB"),
                      [](const QString& path) { BuildSettingsVersion3(path, DataFolder()); });
}

// The clipboard as the converter and the system see it. The converter reacts as soon as the system
// writes; behaviour says how.
class FakeClipboard : public appshell::ConverterClipboard {
public:
    // Unpacks runs the real session and leaves its answer; AnswersError answers "VELOREror" and
    // makes no file; Silent leaves the command standing. The choice affects "Conv" commands, as
    // the others get no reaction.
    enum class Converter { Unpacks, AnswersError, Silent };

    explicit FakeClipboard(const QString& folder) : session_(folder) {}

    bool Clear() override
    {
        // A failing Clear leaves the text as it was, like a clipboard held by another program.
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        text.clear();
        return true;
    }
    // The order matters: the text is stored and logged, onWrite runs, and then the converter
    // reacts, all before the call returns. A test can therefore still change converter in onWrite
    // and affect the reaction to this very command.
    bool SetText(const QString& newText) override
    {
        text = newText;
        written.append(newText);
        if (onWrite)
            onWrite(newText);
        if (converter != Converter::Silent && newText.startsWith(QLatin1String("VELORConv"))) {
            if (converter == Converter::Unpacks) {
                QString answer;
                // Observe does the unpacking itself, so the picture is in place before the answer
                // appears. Its answer replaces text but does not enter written, which thus holds
                // the system's writes alone.
                if (session_.Observe(newText, answer) == lzh::ConverterSession::Action::Answer) {
                    text = answer;
                    // Without this the session would not learn that its answer took the command's
                    // place, which it needs to act on the same command when it is sent again.
                    session_.Answered(answer);
                }
            } else {
                text = QStringLiteral("VELOREror");
            }
        }
        return true;
    }
    bool ReadText(QString& out) override
    {
        // A failed read is neither counted in reads nor reported to onRead.
        if (readFailuresLeft > 0) {
            --readFailuresLeft;
            return false;
        }
        ++reads;
        // The hook gets the number of this read, starting at 1, and runs before text is handed
        // out, so a text it sets is already seen by the same read.
        if (onRead)
            onRead(reads);
        out = text;
        return true;
    }

    Converter converter = Converter::Unpacks;
    int failuresLeft = 0;     // Clear fails this often first
    int readFailuresLeft = 0; // ReadText fails this often first
    QString text;
    QStringList written;
    int reads = 0;
    std::function<void(int reads)> onRead;
    std::function<void(const QString& text)> onWrite; // before the converter reacts

private:
    lzh::ConverterSession session_;
};

// Tests work on dbPath in the temporary program folder. What they look at afterwards is collected
// in messages, clipboard and started, which MakeFile empties so that building the file leaves no
// traces there.
class UpgradeTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
        // A failed ASSERT ends SetUp here, and GoogleTest then skips the test body.
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        dbPath = home.filePath(QStringLiteral("marvane.MDB"));
        appshell::txtSettingsDbFile = dbPath;
        QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
        clipboard = std::make_unique<FakeClipboard>(home.filePath(QStringLiteral("BMPS")));
        // The program gets a bare pointer while the fixture keeps ownership, so TearDown has to
        // put the old clipboard back before the fixture is destroyed.
        previousClipboard = appshell::SetConverterClipboard(clipboard.get());
        // Each reading moves the time on by half a second, so a pause that polls the clock ends
        // without real waiting, and tests can measure waits as differences of clockSeconds.
        previousClock = appshell::SetPauseClock([this] { return clockSeconds += 0.5; });
        // Records the call and reports success without starting a process; the converter's part is
        // played by FakeClipboard.
        platform::system::SetProgramStarter([this](const QString& program, const QStringList& arguments,
                                                   const QString&) {
            started.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            return true;
        });
        // Reports are plain OK boxes; any other unscripted box is a fault.
        messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString& why) {
            if (request.buttons != platform::ui::MsgButtons::OK)
                ADD_FAILURE() << "unexpected question (" << why.toStdString() << "): " << request.text.toStdString();
        };
        // Setting an empty hook first returns the one in force, which is kept for TearDown; then
        // the real upgrade is installed.
        previousUpgrade = settings::SetSettingsUpgrade({});
        settings::InstallSettingsUpgrade();
    }

    void TearDown() override
    {
        // Removes a probe that a test may have set, so it can't fire in the steps of a later test.
        settings::SetSettingsStepProbe({});
        settings::CloseSettingsDb();
        settings::SetSettingsUpgrade(previousUpgrade);
        platform::system::SetProgramStarter({});
        appshell::SetPauseClock(previousClock);
        appshell::SetConverterClipboard(previousClipboard);
        settings::ClearSettingsValues();
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
    }

    // The settings file at version (3 to 24), made from the version-3 file by the steps.
    void MakeFile(int16_t version, const std::function<void(jet::Database&)>& atVersion3 = {})
    {
        // QFile::copy does not overwrite, so a file from an earlier MakeFile in the same test has
        // to go first.
        QFile::remove(dbPath);
        ASSERT_TRUE(QFile::copy(Version3File(), dbPath));
        // The copy takes over the permissions of its source, and the steps need to write to it.
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        if (atVersion3) {
            // The test's own changes go through a separate handle that is closed before the steps
            // open the file, so the steps start from the changed data.
            jet::Database db = jet::Database::Open(dbPath);
            atVersion3(db);
            db.Close();
        }
        // For version 3 the copy is already right and no step runs. Otherwise the steps work on
        // the global dbSettings and stop at the version given.
        if (version > 3) {
            settings::dbSettings = jet::Database::Open(dbPath);
            settings::RunSettingsUpgradeSteps(version);
            settings::CloseSettingsDb();
        }
        // Boxes, clipboard texts, program starts and backups made while building are dropped, so a
        // test sees those of its own upgrade.
        messages.clear();
        clipboard->written.clear();
        started.clear();
        RemoveBackups();
    }

    void RemoveBackups()
    {
        // Looks at files directly in the program folder; subfolders such as BMPS are not searched.
        for (const QString& name : QDir(home.path()).entryList({QStringLiteral("*.bak")}, QDir::Files))
            QFile::remove(home.filePath(name));
    }

    // Runs the upgrade as OpenSettingsDb does after Yes (from the version the file says).
    QString Upgrade()
    {
        // If the upgrade ends in a fatal report, the exception skips the closing below; CatchFatal
        // closes the database then.
        settings::dbSettings = jet::Database::Open(dbPath);
        const QString copy = settings::UpgradeSettingsDatabase(settings::ReadSettingsVersion());
        settings::CloseSettingsDb();
        return copy;
    }

    // The fatal report that work ends with.
    platform::ui::FatalErrorInfo CatchFatal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const platform::ui::FatalErrorException& fatal) {
            // The report has left the work halfway, possibly with dbSettings still open, and the
            // file must be free before a test opens it again.
            settings::CloseSettingsDb();
            return fatal.info();
        }
        ADD_FAILURE() << "no fatal report";
        return {};
    }

    int16_t FileVersion()
    {
        // Goes through the global because ReadSettingsVersion takes no database, and closes it
        // afterwards, so it must not be called while a test still needs dbSettings open.
        settings::dbSettings = jet::Database::Open(dbPath);
        const int16_t version = settings::ReadSettingsVersion();
        settings::CloseSettingsDb();
        return version;
    }

    jet::Value Column(const QString& table, const QString& condition, const QString& column)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        // Null stands both for a missing row and for a column that is Null; HasRow tells the two
        // apart.
        jet::Value value = rs.NoMatch() ? jet::Value::Null() : rs.Field(column);
        rs.Close();
        db.Close();
        return value;
    }
    bool HasRow(const QString& table, const QString& condition)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        const bool found = !rs.NoMatch();
        rs.Close();
        db.Close();
        return found;
    }
    void Change(const std::function<void(jet::Database&)>& work)
    {
        jet::Database db = jet::Database::Open(dbPath);
        work(db);
        db.Close();
    }

    // The extra texts of the "DB18"/"DB185" reports shown, each with its key in front ("DB18 110:33 ...").
    QStringList Reports() const
    {
        const QString label = appshell::GetLabelText(QStringLiteral("18"));
        QStringList reports;
        for (const auto& shown : messages.shown()) {
            // The first key whose text begins the box counts, with "DB185" tried before "DB18",
            // and break keeps a box from being listed twice. Boxes that match neither key are left
            // out.
            for (const char* key : {"DB185", "DB18"}) {
                const QString prefix = appshell::MessageBoxText(QString::fromLatin1(key), QString());
                if (shown.request.text.startsWith(prefix)) {
                    QString extra = shown.request.text.mid(prefix.size());
                    // A box made of the DB18 text, "110:33 ..." and the closing label comes out as
                    // "DB18 110:33 ...".
                    if (extra.endsWith(label))
                        extra.chop(label.size());
                    reports.append(QString::fromLatin1(key) + QLatin1Char(' ') + extra);
                    break;
                }
            }
        }
        return reports;
    }

    platform::ui::ScriptedMessages messages;
    // While this object lives, a fatal report throws FatalErrorException, which is what CatchFatal
    // waits for.
    platform::ui::ScopedFatalErrorThrows fatalThrows;
    std::unique_ptr<FakeClipboard> clipboard;
    appshell::ConverterClipboard* previousClipboard = nullptr;
    appshell::TimeOfDayClock previousClock;
    double clockSeconds = 1000;
    QStringList started;
    QString dbPath;
    settings::SettingsUpgrade previousUpgrade;
};

} // namespace upgradetest
