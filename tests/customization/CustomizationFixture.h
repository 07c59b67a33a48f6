/*
 * Gives each test its own copy of the program's files and the means to check what was written to
 * them. SetUp sets the message and ini paths, writes the ini file and copies the databases before
 * SetSetupPaths runs. The static row helpers open a file by name, do one thing and close it again,
 * sharing no handle with the program; Setting builds on Read. CatchFatal turns a thrown fatal
 * report into a value and closes the databases, so that these helpers can follow it.
 */
#pragma once

// A program folder holding the shipped message file and the three generated databases (settings,
// appraisals, sample), the customization program's paths set from it, scripted boxes and dialogs, fatal
// reports that throw, and helpers that read and change rows behind the program's back.

#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "customization/SetupProgram.h"
#include "platform/jet/Database.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <QTextStream>

#include <functional>
#include <initializer_list>
#include <utility>

namespace customizationtest {

namespace jet = platform::jet;
using platform::ui::FatalErrorInfo;
using platform::ui::MsgResult;

class CustomizationTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::curLogin = appraisaldb::LoginRecord{};
        // Both paths must be set before WriteIni, which opens whatever txtIniFile names.
        appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
        appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        WriteIni(QString());
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB", "SAMPLE.MDB"}) {
            const QString target = home.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QString::fromLatin1(name)), target)) << name;
            // QFile::copy carries the source's permissions over, so a copy of a read-only file
            // would be read-only too and the tests could not change its rows.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        customization::SetSetupPaths();
        customization::numSetupKind = 3;
        customization::numNextCertNo = 1;
        customization::numStartingCertNo = 1;
        appraisaldb::numActiveDb = 0;
        appraisaldb::numDataChanged = 0;
    }

    // A test may end with either database open; both are closed here so that no handle or setting
    // reaches the next test.
    void TearDown() override
    {
        appraisaldb::numActiveDb = 0;
        appraisaldb::CloseAppraisalDatabase();
        settings::CloseSettingsDb();
        settings::ClearSettingsValues();
    }

    // Replaces the whole file. A null or empty path still writes the key, as "DB_Path=", which
    // reads back as an empty string.
    void WriteIni(const QString& dbPath)
    {
        QFile ini(appshell::txtIniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Declared after the file, the stream is destroyed first and flushes its text while the
        // file is still open.
        QTextStream out(&ini);
        out << "[FileId]\nVersion=8.0\nWWW=No\nDB_Path=" << dbPath << "\n";
        out << "[Registration]\nName=Owner Name\nCompany=Gems Ltd\nAddress=1 Main St\n";
        out << "[Intl]\nsShortDate=MM/dd/yyyy\nsCurrency=$\nsDecimal=.\nsThousand=,\n";
    }

    // The spelling must match the names copied in SetUp, since file names can be case-sensitive.
    QString SettingsFile() const { return home.filePath(QStringLiteral("marvane.MDB")); }
    QString AppraiseFile() const { return home.filePath(QStringLiteral("APPRAISE.MDB")); }

    // The fatal report that work ends with (a failure when it ends without one).
    FatalErrorInfo CatchFatal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const platform::ui::FatalErrorException& fatal) {
            // The throw cut the work short, perhaps with databases open; they are closed so that
            // the test can read the files directly. Other exceptions are not caught here.
            settings::CloseSettingsDb();
            appraisaldb::CloseAppraisalDatabase();
            return fatal.info();
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty report returned.
        ADD_FAILURE() << "no fatal report";
        return {};
    }

    // Rows read and changed directly in a file that the program has closed.
    static jet::Value Read(const QString& file, const QString& table, const QString& condition, const QString& column)
    {
        jet::Database db = jet::Database::Open(file);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        // A missing row and a null column both come back as Null, so the caller cannot tell them
        // apart.
        jet::Value value = rs.NoMatch() ? jet::Value::Null() : rs.Field(column);
        rs.Close();
        db.Close();
        return value;
    }
    // Changes the first matching row only. When none matches, the assertion leaves just this
    // helper: the test is marked failed but goes on.
    static void Write(const QString& file, const QString& table, const QString& condition, const QString& column,
                      const jet::Value& value)
    {
        jet::Database db = jet::Database::Open(file);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        ASSERT_FALSE(rs.NoMatch()) << condition.toStdString();
        // Edit opens the row for change and Update stores it; without Update the new value would
        // be lost.
        rs.Edit();
        rs.SetField(column, value);
        rs.Update();
        rs.Close();
        db.Close();
    }
    // Removes the first match only, so a condition that fits several rows leaves the others.
    static void Delete(const QString& file, const QString& table, const QString& condition)
    {
        jet::Database db = jet::Database::Open(file);
        jet::Recordset rs = db.OpenRecordset(table);
        rs.FindFirst(condition);
        ASSERT_FALSE(rs.NoMatch()) << condition.toStdString();
        rs.Delete();
        rs.Close();
        db.Close();
    }
    static int RowCount(const QString& file, const QString& table)
    {
        jet::Database db = jet::Database::Open(file);
        jet::Recordset rs = db.OpenRecordset(table);
        const int count = rs.RecordCount();
        rs.Close();
        db.Close();
        return count;
    }
    QString Setting(const QString& table, const QString& key, const QString& column)
    {
        return settings::TextOrEmpty(Read(SettingsFile(), table, KeyCondition(key), column));
    }
    // Text keys are quoted and list rows are not: KeyCondition("3Title") gives Parameter_Id =
    // '3Title', ListCondition(2) gives Parameter_Id = 2. A key must not contain an apostrophe,
    // which would end the quoted text early.
    static QString KeyCondition(const QString& key) { return QStringLiteral("Parameter_Id = '%1'").arg(key); }
    static QString ListCondition(int row) { return QStringLiteral("Parameter_Id = %1").arg(row); }

    // The first line of each box shown: its key.
    QStringList ShownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui.messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }

    // A plain member, so the scripted boxes are in place before SetUp starts and last until after
    // TearDown.
    testsupport::ScriptedUi ui;
};

} // namespace customizationtest
