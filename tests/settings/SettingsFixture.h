/*
 * Gives each test a private program folder with its own settings file, and points the global paths
 * of the program at it. SetUp copies a database that is built once, clears the global values and
 * switches the settings upgrade off; TearDown closes the database and puts the upgrade back. The
 * loaders keep their results and their connection in globals, so both ends of a test clear them.
 * The row helpers each open and close their own connection, while CatchFatal runs code that is
 * expected to end in a fatal report.
 */
#pragma once

// A fresh settings database from the shipped data files for each test, with the message file, scripted
// message boxes and fatal reports that throw, and small helpers that change rows behind the loaders.

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace settingstest {

namespace jet = platform::jet;
using platform::ui::FatalErrorInfo;
using platform::ui::MsgResult;

inline QString DataFolder()
{
    return testsupport::sourceDir() + QStringLiteral("/data/settings");
}

// Built once per test run, copied for each test.
inline QString FreshDatabaseFile()
{
    // QTemporaryDir deletes its folder when it is destroyed, so the static pointer keeps the built
    // database on disk for the later tests of the run.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        settings::BuildSettingsDatabase(folder->filePath(QStringLiteral("marvane.MDB")), DataFolder());
    }
    return folder->filePath(QStringLiteral("marvane.MDB"));
}

class SettingsDbTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        dbPath = home.filePath(QStringLiteral("marvane.MDB"));
        ASSERT_TRUE(QFile::copy(FreshDatabaseFile(), dbPath));
        // QFile::copy carries over the permissions of its source, and the tests need to write to
        // the copy.
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        appshell::txtSettingsDbFile = dbPath;
        messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
        // Setting the upgrade returns the one that was in place, which TearDown needs to restore
        // it.
        previousUpgrade = settings::SetSettingsUpgrade({});
    }

    void TearDown() override
    {
        // Some tests end with the database still open, and the connection is global, so it would
        // otherwise reach into the next test.
        settings::CloseSettingsDb();
        settings::SetSettingsUpgrade(previousUpgrade);
        settings::ClearSettingsValues();
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
    }

    // The fatal report that work ends with (a failure when it ends without one).
    FatalErrorInfo CatchFatal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const platform::ui::FatalErrorException& fatal) {
            // The throw leaves the loader half way with the database open. Closing it here lets
            // the test change rows or call its open function again straight after.
            settings::CloseSettingsDb();
            return fatal.info();
        }
        // ADD_FAILURE records the failure without returning, which a function with a return value
        // needs; the ASSERT macros work only in void functions. The caller then compares an empty
        // report.
        ADD_FAILURE() << "no fatal report";
        return {};
    }

    // Rows changed directly in the file, while the settings code has it closed.
    void SetColumn(const QString& table, const QString& condition, const QString& column, const jet::Value& value)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        // Without a match there is no row to edit, so the helper stops here. The return leaves
        // only the helper, and the calling test runs on with a failure recorded.
        ASSERT_FALSE(rs.NoMatch()) << condition.toStdString();
        rs.Edit();
        rs.SetField(column, value);
        rs.Update();
        rs.Close();
        db.Close();
    }
    void DeleteRow(const QString& table, const QString& condition)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        ASSERT_FALSE(rs.NoMatch()) << condition.toStdString();
        rs.Delete();
        rs.Close();
        db.Close();
    }
    void AddRow(const QString& table, std::initializer_list<std::pair<const char*, jet::Value>> columns)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.AddNew();
        for (const auto& [column, value] : columns)
            rs.SetField(QString::fromLatin1(column), value);
        rs.Update();
        rs.Close();
        db.Close();
    }
    jet::Value ReadColumn(const QString& table, const QString& condition, const QString& column)
    {
        jet::Database db = jet::Database::Open(dbPath);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        // An absent row and a stored Null both come back as Null, so a caller can take a value
        // that is not Null as proof that the row exists.
        jet::Value value = rs.NoMatch() ? jet::Value::Null() : rs.Field(column);
        rs.Close();
        db.Close();
        return value;
    }
    void WriteIni(const QByteArray& contents)
    {
        QFile ini(appshell::txtIniFile);
        // WriteOnly empties an existing file first, so the contents replace the old ones. The file
        // is flushed and closed when ini goes out of scope.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(contents);
    }

    platform::ui::ScriptedMessages messages;
    // Has to live as long as the test, because CatchFatal relies on fatal reports arriving as
    // exceptions.
    platform::ui::ScopedFatalErrorThrows fatalThrows;
    QString dbPath;
    settings::SettingsUpgrade previousUpgrade;
};

} // namespace settingstest
