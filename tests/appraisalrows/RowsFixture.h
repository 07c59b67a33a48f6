/*
 * Gives database tests a known starting point and undoes afterwards what could leak into the next
 * test. SetUp writes the settings, creates and opens the database, then resets the program-wide
 * records and switches that the row code shares, such as curClient and numBulkMode. Tests store
 * clients and picture files through the helpers, then compare the resulting rows and the files in
 * the PHOTOS folder.
 */
#pragma once

// A fresh appraisal database in the test's program folder, opened in the appraisal slot, with a PHOTOS
// folder, a fixed clock, the short date pinned, scripted message boxes and fatal reports that throw.

#include "RecordFields.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace rowstest {

using namespace appraisaldb;

class RowsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n");
        // Closed here, not at the end of SetUp, so the text has left the buffer before a later
        // step can read the file.
        ini.close();
        dbPath = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CreateAppraisalDatabase(dbPath);
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(dbPath);
        // The path ends in a slash, so a file name can be appended directly.
        photos = home.filePath(QStringLiteral("PHOTOS")) + QLatin1Char('/');
        QDir().mkpath(photos);
        appshell::txtPhotosPath = photos;
        // The day is above 12, so text with day and month swapped cannot match by chance.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        numBulkMode = 0;
        numResetUpdateDate = 0;
        settings::numSortIndex = 0;
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser");
        // The id is zeroed by hand before the clear, here and in StoreClient, so neither place
        // relies on ClearCurrentClient for it.
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        ClearCurrentJewelry();
        ui = std::make_unique<testsupport::ScriptedUi>();
    }

    void TearDown() override
    {
        ui.reset();
        dbAppraise.Close();
        // SetUp does not open this slot, but a test may, and the slot outlives the fixture.
        dbImport.Close();
        platform::system::ClearFixedNow();
    }

    // A picture file outside PHOTOS.
    QString MakePicture(const QString& name, const QByteArray& bytes = QByteArray("picture bytes"))
    {
        const QString path = home.filePath(QStringLiteral("pictures/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns a
        // QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void Touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // A stored client with the given last name; curClient holds it.
    int32_t StoreClient(const QString& last, const QString& zip = QString())
    {
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtLast = last;
        curClient.txtFirst = QStringLiteral("F") + last;
        curClient.txtZip = zip;
        EXPECT_TRUE(AddClient());
        return curClient.numClient_ID;
    }

    // Rows of a table meeting a condition.
    int CountRows(const QString& table, const QString& condition = QString())
    {
        platform::jet::Recordset all = dbAppraise.OpenRecordset(table, condition, QString());
        return all.RecordCount();
    }

    QStringList PhotoFiles() const
    {
        // QDir by default lists names without regard to case, while QStringList::sort compares
        // with case. Sorting again gives the same order that Sorted gives an expected list.
        QStringList files = QDir(photos).entryList(QDir::Files);
        files.sort();
        return files;
    }
    static QStringList Sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    QString dbPath;
    QString photos;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace rowstest
