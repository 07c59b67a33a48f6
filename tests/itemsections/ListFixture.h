/*
 * Prepares what the list printing reads: a fresh appraisal database with a filled report table, a
 * fixed clock, a company heading and a date format. SetUp builds the database and the globals,
 * then a test calls Fill or FillEntries, which write the rows and leave rsReportList open on them
 * in sorted order. After printing, Body gives the page's lines without the heading. The recordset
 * and database are globals that outlive a test, so TearDown closes them, the recordset first.
 */
#pragma once

#include "SectionsFixture.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Database.h"
#include "platform/jet/Value.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/ListPrinting.h"
#include "tests/support/TempProgramFolder.h"

#include <QDate>
#include <QFile>

#include <vector>

namespace sectionstest {

using namespace printing;
using namespace appraisaldb;
using platform::jet::Value;

// Short form of a row for brace lists of literals. Fill converts the texts from UTF-8 and adds the
// street, city and date.
struct ReportRow {
    const char* first;
    const char* last;
    const char* phone;
    const char* jewelry;
    const char* certNo;
    float value;
    const char* type;
    const char* mark;
};

// A row of the report work table.
struct ListEntry {
    // Unlike ReportRow, this form lets a test choose street, city and date for each row.
    QString first, last, phone, jewelry, certNo;
    float value;
    QString type, mark, street, city;
    QDate updated;
};

// A report work table of a few rows in a fresh appraisal database, walked by the list as the report
// program leaves it: sorted by name, positioned anywhere.
class ListTest : public SectionsTest {
protected:
    void SetUp() override
    {
        SectionsTest::SetUp();
        // The date label below is plain text and does not follow this clock, so the two must be
        // changed together.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        InstallCertificateFrame();
        numPrintComponent = 5;
        settings::lyoCompany = printingtest::Element(12, 2);
        settings::lyoCompany.Value = QStringLiteral("Velor Jewellers");
        txtListDateLabel = QStringLiteral("December 14, 2026");
        const QString path = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CloseRecordset(rsReportList); // a test that starts over gets a fresh table
        // The old file can only be replaced once the database is closed, and the recordset on it
        // has to go before that.
        dbAppraise.Close();
        QFile::remove(path);
        CreateAppraisalDatabase(path);
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(path);
        txtReportScopeMark = QStringLiteral("Selected");
        // Dates as the users' short dates write them, without blanks.
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        // A failed assertion here ends SetUp and gtest skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Intl]\nsShortDate=MM/dd/yyyy\n");
        ini.close();
    }
    void TearDown() override
    {
        CloseRecordset(rsReportList);
        dbAppraise.Close();
        platform::system::ClearFixedNow();
        txtReportScopeMark.clear();
        numReportRows = 0;
        SectionsTest::TearDown();
    }

    // Rows are dated 1 March 2026, 2 March and so on in the order given, so each has its own date.
    // That allows at most 31 rows; beyond that QDate(2026, 3, 32) is invalid, and FillEntries with
    // explicit dates is the way to go.
    void Fill(const std::vector<ReportRow>& rows, const char* street = "12 Harbour Street")
    {
        std::vector<ListEntry> entries;
        int day = 0;
        for (const ReportRow& row : rows) {
            entries.push_back({QString::fromUtf8(row.first), QString::fromUtf8(row.last), QString::fromUtf8(row.phone),
                               QString::fromUtf8(row.jewelry), QString::fromUtf8(row.certNo), row.value,
                               QString::fromUtf8(row.type), QString::fromUtf8(row.mark), QString::fromUtf8(street),
                               QStringLiteral("Portland"), QDate(2026, 3, ++day)});
        }
        FillEntries(entries);
    }
    // Adds rows without removing earlier ones, while numReportRows counts only this call's. Call
    // it once after each SetUp, or the count and the table disagree.
    void FillEntries(const std::vector<ListEntry>& rows)
    {
        platform::jet::Recordset reports = dbAppraise.OpenRecordset(QStringLiteral("5Reports"));
        int id = 0;
        dbAppraise.GetWorkspace().BeginTrans();
        for (const ListEntry& row : rows) {
            reports.AddNew();
            // The id is raised here and used again in the next statement, so the order matters:
            // the first row gets client 1 and jewelry 101.
            reports.SetField(QStringLiteral("numClient_Id"), Value(int32_t(++id)));
            reports.SetField(QStringLiteral("numJewelry_Id"), Value(int32_t(100 + id)));
            reports.SetField(QStringLiteral("txtFirst"), Value(row.first));
            reports.SetField(QStringLiteral("txtLast"), Value(row.last));
            reports.SetField(QStringLiteral("txtStreet"), Value(row.street));
            reports.SetField(QStringLiteral("txtCity"), Value(row.city));
            reports.SetField(QStringLiteral("txtTelephone"), Value(row.phone));
            reports.SetField(QStringLiteral("txtJewelry"), Value(row.jewelry));
            reports.SetField(QStringLiteral("txtCertNo"), Value(row.certNo));
            reports.SetField(QStringLiteral("numGrand_Total_Value"), Value(row.value));
            reports.SetField(QStringLiteral("txtAppraisal_Type"), Value(row.type));
            // Despite its prefix the field takes a date value, converted to a serial number first.
            reports.SetField(QStringLiteral("txtU_Date"), Value::Date(platform::basic::SerialFromDate(row.updated)));
            reports.SetField(QStringLiteral("txtExecutor"), Value(row.mark));
            reports.Update();
        }
        dbAppraise.GetWorkspace().CommitTrans();
        // The sort is set on the table's recordset, and the list is then opened from that one.
        // Rows with the same last and first name fall back on certificate number, then date.
        reports.SetSort(QStringLiteral("txtLast, txtMI, txtFirst, txtCertNo, txtU_Date"));
        rsReportList = reports.OpenRecordset();
        CloseRecordset(reports);
        if (!rows.empty()) {
            rsReportList.MoveLast(); // the list printing starts from the first row itself
        }
        numReportRows = static_cast<int16_t>(rows.size());
    }

    // The lines from the column titles on.
    QStringList Body(int page = 1) const
    {
        // Each line still begins with its height, so the title is searched for inside the line. If
        // no line contains "Name", the result is empty.
        QStringList lines = Lines(page);
        while (!lines.isEmpty() && !lines.first().contains(QStringLiteral("Name"))) {
            lines.removeFirst();
        }
        return lines;
    }

    // Holds the database and the ini file. Members are destroyed after TearDown, so the database
    // is closed by the time the folder object goes.
    testsupport::TempProgramFolder home;
};

} // namespace sectionstest
