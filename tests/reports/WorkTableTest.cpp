/*
 * Fills the work table 5Reports from a list of clients or of appraisals and reads its rows back. A
 * test opens the source list, a build turns it into rows, closes it and returns their number, and
 * OpenReportsList with ReadReportListRow then loads a row into curClient and curJewelry. Those two
 * records are shared: reading overwrites them, and AppendReportRow writes a row from them. The
 * rows belong to the connection that built them, so a second connection to the same file does not
 * see them.
 */
#include "tests/reports/ReportsFixture.h"

#include "platform/jet/PageChecksums.h"
#include "platform/ui/FatalExit.h"

#include <sqlite3.h>

namespace reportstest {
namespace {

using reportprogram::BuildReportsByClient;
using reportprogram::BuildReportsByJewelry;

class WorkTableTest : public ReportsTest {
protected:
    // The work table in the list's order, one "last|first|cert|mark" per row.
    QStringList ListRows()
    {
        // The empty filter takes all rows. Reading them overwrites curClient and curJewelry, so a
        // test that checks a field of either has to load its row again afterwards.
        reportprogram::OpenReportsList(QString());
        QStringList rows;
        for (; !rsReportList.IsEOF(); rsReportList.MoveNext()) {
            ReadReportListRow();
            rows << QStringList{curClient.txtLast, curClient.txtFirst, curJewelry.txtCertNo, curJewelry.txtExecutor}
                        .join(QLatin1Char('|'));
        }
        CloseRecordset(rsReportList);
        return rows;
    }
};

// A build by client gives one row for each item of a client in the list, so a client with three
// items appears three times and one without items not at all.
TEST_F(WorkTableTest, ByClientGivesEveryItemOfEveryFoundClientWithItsClientFields)
{
    const int32_t adams =
        AddClientRow({QStringLiteral("Adams"), QStringLiteral("Amy"), QStringLiteral("B"), QStringLiteral("555-1")});
    // The line break and the comma must come through unchanged, as the description is compared
    // whole.
    const QString longDescription = QStringLiteral("A ring of 18 karat gold,\r\nset with one diamond of 1.02 ct");
    AddItemRow(adams, {QStringLiteral("Ring"), QStringLiteral("100"), longDescription, 1250.5f});
    AddItemRow(adams, {QStringLiteral("Pin"), QStringLiteral("101"), QString(), 80});
    // Same certificate number and date: two rows with equal index keys.
    AddItemRow(adams, {QStringLiteral("Pin"), QStringLiteral("101"), QString(), 90});
    AddClientRow({QStringLiteral("Abbot"), QStringLiteral("Al")}); // no items: no rows
    const int32_t baker = AddClientRow({QStringLiteral("Baker"), QStringLiteral("Bo")});
    AddItemRow(baker, {QStringLiteral("Watch"), QStringLiteral("200")});

    // The pattern takes Adams and Abbot but not Baker. Adams has three items and Abbot none, which
    // makes 3 rows.
    OpenClientList(QStringLiteral("txtLast LIKE \"A*\""));
    EXPECT_EQ(BuildReportsByClient(), 3);
    EXPECT_FALSE(rsClientList.IsOpen());
    // The part after the last bar is the mark, empty after a build. The rows come in the order of
    // name and certificate number.
    EXPECT_EQ(ListRows(), (QStringList{"Adams|Amy|100|", "Adams|Amy|101|", "Adams|Amy|101|"}));

    reportprogram::OpenReportsList(QStringLiteral("txtCertNo = \"100\""));
    ReadReportListRow();
    EXPECT_EQ(curClient.numClient_ID, adams);
    EXPECT_EQ(curClient.txtTelephone, QStringLiteral("555-1"));
    // Put together from first name, initial and last name, with a point after the initial: Amy, B
    // and Adams.
    EXPECT_EQ(curClient.txtFullName, QStringLiteral("Amy B. Adams"));
    EXPECT_EQ(curClient.txtAddressLine, QStringLiteral("1 Main St, Springfield, IL  62701"));
    EXPECT_EQ(curJewelry.txtDesc, longDescription); // whole
    // 1250.5 is exact as a float, so the formatted total has no rounding in it.
    EXPECT_EQ(curJewelry.txtGrandTotal, QStringLiteral("$1,250.50"));
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("11/02/2026"));
    EXPECT_EQ(curJewelry.txtU_Appraiser_Name, QStringLiteral("Ann Lee"));
    CloseRecordset(rsReportList);

    // A client selection without items leaves the table empty.
    OpenClientList(QStringLiteral("txtLast = \"Abbot\""));
    // The three rows of the build before must be gone too, not merely none added.
    EXPECT_EQ(BuildReportsByClient(), 0);
    EXPECT_TRUE(ListRows().isEmpty());
}

// A build by jewellery starts from the items and looks up the client of each. An item whose client
// cannot be found still gets its row, with the client's text fields empty.
TEST_F(WorkTableTest, ByJewelryGivesEachItemItsOwnClientAndEmptyFieldsForAMissingClient)
{
    const int32_t adams = AddClientRow({QStringLiteral("Adams"), QStringLiteral("Amy")});
    const int32_t baker = AddClientRow({QStringLiteral("Baker"), QStringLiteral("Bo")});
    const int32_t gone = AddClientRow({QStringLiteral("Gone"), QStringLiteral("Gil")});
    AddItemRow(adams, {QStringLiteral("Ring"), QStringLiteral("1")});
    AddItemRow(adams, {QStringLiteral("Ring"), QStringLiteral("2")});
    AddItemRow(baker, {QStringLiteral("Ring"), QStringLiteral("3")});
    AddItemRow(baker, {QStringLiteral("Pin"), QStringLiteral("4")});
    const int32_t orphan = AddItemRow(gone, {QStringLiteral("Ring"), QStringLiteral("5")});
    // A damaged file: the client row went without its appraisals.
    {
        sqlite3* raw = nullptr;
        // Opened through the program's own checked file layer, so that the changed pages keep
        // valid checks. A write by plain SQLite would leave them stale, and the file would count
        // as damaged in another way than meant here.
        ASSERT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                                  platform::jet::detail::CheckedVfs()),
                  SQLITE_OK);
        // With foreign keys on, the delete could be refused or take the items along. The setting
        // holds for this connection only.
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA foreign_keys=OFF; DELETE FROM \"1Clients\" WHERE \"txtLast\" = 'Gone'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }

    OpenAppraisalList(QStringLiteral("txtJewelry = \"Ring\""), 0);
    // Four of the five items are rings; Baker's pin is left out.
    EXPECT_EQ(BuildReportsByJewelry(), 4);
    EXPECT_FALSE(rsJewelryList.IsOpen());
    // The row without a client comes first because an empty name sorts before the others.
    EXPECT_EQ(ListRows(), (QStringList{"||5|", "Adams|Amy|1|", "Adams|Amy|2|", "Baker|Bo|3|"}));
    reportprogram::OpenReportsList(QStringLiteral("txtCertNo = \"5\""));
    ReadReportListRow();
    EXPECT_EQ(curClient.numClient_ID, gone); // the appraisal's own client id
    EXPECT_EQ(curJewelry.numJewelry_ID, orphan);
    EXPECT_EQ(curClient.txtStreet, QString());
    CloseRecordset(rsReportList);
}

TEST_F(WorkTableTest, ANewBuildClearsMarksAndTheTableIsThisProgramsOwn)
{
    AddClientsWithOneItem(3);
    OpenClientList(QString());
    // Gives three rows, one for each client with its single item.
    BuildReportsByClient();
    reportprogram::OpenReportsList(QString());
    // A row is changed between Edit and Update; the mark is stored in the txtExecutor field.
    rsReportList.Edit();
    rsReportList.SetField(QStringLiteral("txtExecutor"), Value(reportprogram::kSelectedMark));
    rsReportList.Update();
    CloseRecordset(rsReportList);
    EXPECT_EQ(CountRows(QStringLiteral("5Reports"), QStringLiteral("txtExecutor = \"Selected\"")), 1);

    // Another report program on the same file has its own list, and the stored table stays empty.
    platform::jet::Database other = platform::jet::Database::Open(dbPath);
    // The new connection sees the table stored in the file, which stays empty because the build
    // wrote to a temporary table of the same name on the first connection.
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("5Reports")).RecordCount(), 0);
    other.CreateTemporaryTable(QStringLiteral("5Reports"));
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("5Reports")).RecordCount(), 0);
    other.Close();
    // Creating the second temporary table must not touch the rows of the first connection.
    EXPECT_EQ(CountRows(QStringLiteral("5Reports")), 3);

    OpenClientList(QString());
    BuildReportsByClient();
    // Still 3 and not 6: a build replaces the rows of the one before, and the mark goes with them.
    EXPECT_EQ(CountRows(QStringLiteral("5Reports")), 3);
    EXPECT_EQ(CountRows(QStringLiteral("5Reports"), QStringLiteral("txtExecutor = \"Selected\"")), 0);
}

// A name, phone, jewellery type or appraisal type longer than its field of the list (a file imported, or
// made by an older version) is listed as far as it fits, by either build and by a row of the current
// records: no message, nothing ends.
TEST_F(WorkTableTest, ATextLongerThanItsListFieldIsListedAsFarAsItFits)
{
    // The texts are 150, 67, 75 and 80 characters long, so each is well over its field. They begin
    // differently from how they go on, except the name, so a wrong part would show in the
    // comparison.
    const QString first = QString(150, QLatin1Char('f'));                      // the list holds 100
    const QString phone = QStringLiteral("+1 555 ") + QString(60, QLatin1Char('5')); // 50
    const QString jewelry = QStringLiteral("Ring ") + QString(70, QLatin1Char('r'));  // 50
    const QString type = QStringLiteral("Insurance ") + QString(70, QLatin1Char('i')); // 50
    const int32_t client = AddClientRow({QStringLiteral("Long"), first, QString(), phone});
    const int32_t item = AddItemRow(client, {jewelry, QStringLiteral("1")});
    {
        // The appraisal type is written into the stored row afterwards, through a recordset on
        // that single item.
        platform::jet::Recordset rs =
            dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(item), QString());
        rs.Edit();
        rs.SetField(QStringLiteral("txtAppraisal_Type"), Value(type));
        rs.Update();
    }
    const auto expectListedAsFarAsItFits = [&](const char* how) {
        SCOPED_TRACE(how);
        reportprogram::OpenReportsList(QString());
        // A failed ASSERT leaves only this lambda; the test goes on with the next way of filling
        // the table.
        ASSERT_EQ(rsReportList.RecordCount(), 1);
        ReadReportListRow();
        EXPECT_EQ(curClient.txtFirst, first.left(100));
        EXPECT_EQ(curClient.txtTelephone, phone.left(50));
        EXPECT_EQ(curJewelry.txtJewelry, jewelry.left(50));
        EXPECT_EQ(curJewelry.txtAppraisal_Type, type.left(50));
        EXPECT_EQ(curJewelry.txtCertNo, QStringLiteral("1"));
        CloseRecordset(rsReportList);
        EXPECT_EQ(ui->messages.count(), 0u);
    };
    OpenClientList(QString());
    EXPECT_EQ(BuildReportsByClient(), 1);
    expectListedAsFarAsItFits("by client");
    OpenAppraisalList(QString(), 0);
    EXPECT_EQ(BuildReportsByJewelry(), 1);
    expectListedAsFarAsItFits("by appraisal");

    // The third way writes a row straight from the current records. The table is emptied first
    // because nothing here does what a build does with old rows.
    reportprogram::ClearReportsSet();
    // Reading the list has left the shortened texts in the records, so they are reset and given
    // the full ones; otherwise nothing would be left to cut.
    curClient = ClientRecord{};
    curClient.numClient_ID = client;
    curClient.txtFirst = first;
    curClient.txtTelephone = phone;
    curJewelry = JewelryRecord{};
    curJewelry.numJewelry_ID = item;
    curJewelry.txtJewelry = jewelry;
    curJewelry.txtAppraisal_Type = type;
    curJewelry.txtCertNo = QStringLiteral("1");
    curJewelry.txtU_Date = QStringLiteral("12/01/2026");
    reportprogram::OpenReportsTable();
    reportprogram::AppendReportRow();
    expectListedAsFarAsItFits("a row of the current records");
}

// Opens the table, appends one row from the shared records and reads it back through the list.
TEST_F(WorkTableTest, ARowAppendedFromTheCurrentRecordsReadsBackTheSame)
{
    curClient.numClient_ID = 7;
    curClient.txtLast = QStringLiteral("Lee");
    curClient.txtFirst = QStringLiteral("Ann");
    curJewelry.numJewelry_ID = 9;
    curJewelry.txtCertNo = QStringLiteral("77");
    curJewelry.txtU_Date = QStringLiteral("12/01/2026");
    curJewelry.numGrand_Total_Value = 10;
    reportprogram::OpenReportsTable();
    reportprogram::AppendReportRow();
    // Both records are wiped, so the values checked below can come only from the row.
    curClient = ClientRecord{};
    curJewelry = JewelryRecord{};
    reportprogram::OpenReportsList(QString());
    ReadReportListRow();
    EXPECT_EQ(curClient.numClient_ID, 7);
    // Made up from first and last name while reading, as the full name was not set above; without
    // an initial there is no point.
    EXPECT_EQ(curClient.txtFullName, QStringLiteral("Ann Lee"));
    EXPECT_EQ(curJewelry.numJewelry_ID, 9);
    EXPECT_EQ(curJewelry.txtU_Date, QStringLiteral("12/01/2026"));
    EXPECT_EQ(curJewelry.txtExecutor, QString());
}

} // namespace
} // namespace reportstest
