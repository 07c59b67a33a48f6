/*
 * Builds the surroundings of a report test: a temporary program folder with its ini file, a fresh
 * database, a fixed clock and scripted answers to messages. Much of this state is global (the open
 * database, the current records, the form stack, the program hooks), so SetUp sets it anew and
 * TearDown closes the recordsets and takes the hooks away. A test writes its rows first, then
 * installs the form table and opens the form it wants to try. The helpers at the end of the
 * fixture turn messages, table rows and the form stack into plain values to compare.
 */
#pragma once

// The report program's forms on a fresh appraisal database: clients and appraisals written as plain
// rows, the start menu at the bottom of the form stack and stand-ins for the forms of other parts.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "programs/Reports/ReportsProgram.h"
#include "programs/Reports/frmIntro.h"
#include "reportprogram/ReportTable.h"
#include "reportprogram/frmClient.h"
#include "reportprogram/frmListSearch.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include "platform/ui/OptionGroup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace reportstest {

using namespace appraisaldb;
using platform::jet::Value;

class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    void Load() override { ++loads; }
    int loads = 0;
};

class ReportsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Both paths are globals that outlive a test; they are emptied before anything else so
        // that no path into an earlier test's folder carries over.
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, which therefore has to cope with a ui that is still null.
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Pinning the formats makes the expected texts independent of the machine's locale: 2
        // November 2026 shows as 11/02/2026 and 12500 as $12,500.00.
        ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n[FileId]\r\n");
        // QFile buffers its writes, so the file has to be closed before ReadIntlSettings looks at
        // it.
        ini.close();
        appshell::ReadIntlSettings();
        settings::numValueDisplayFactor = -2;
        dbPath = home.filePath(QStringLiteral("APPRAISE.MDB"));
        // The file must exist before Database::Open further down, and the work table is created
        // last, once the report path and the open database both point to it.
        CreateAppraisalDatabase(dbPath);
        appshell::SetDataFolder(home.path());
        QDir().mkpath(appshell::txtPhotosPath);
        reportprogram::txtReportDbFile = dbPath;
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(dbPath);
        reportprogram::CreateReportWorkTable();
        // The fixed day lies after every date the row helpers write, the latest of which is 12
        // December 2026, so no appraisal is dated in the future.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // The current records are globals too; fresh values keep one test's client or item from
        // showing up in the next.
        curClient = ClientRecord{};
        curJewelry = JewelryRecord{};
        ui = std::make_unique<testsupport::ScriptedUi>();
        // Ending the program becomes a counter, so a test can check that it was asked for while
        // the test process runs on.
        appshell::SetProgramEnd([this] { ++programEnds; });
    }

    void TearDown() override
    {
        // The form stack is reset first, while the scripted answers, the recordsets and the
        // database that forms may use still exist.
        appshell::InitFormStack();
        table.clear();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        // The hook captures this fixture's pointer, so it has to go before the fixture is
        // destroyed.
        appshell::SetProgramEnd({});
        ui.reset();
        // These recordsets are globals opened on dbAppraise, so they are closed ahead of the
        // database itself.
        CloseRecordset(rsClientList);
        CloseRecordset(rsJewelryList);
        CloseRecordset(rsReportList);
        dbAppraise.Close();
        platform::system::ClearFixedNow();
    }

    // The report program's own table with stand-ins for the forms other parts build.
    void InstallProgramTable()
    {
        reports::AddReportsForms(table);
        // The makers return a new form and keep no pointer to it, so ownership passes to the code
        // that calls the factory.
        table.add(QStringLiteral("frmLogins"), [] { return new StandInForm(QStringLiteral("frmLogins")); });
        table.add(QStringLiteral("frmJewelrySearch"),
                  [] { return new StandInForm(QStringLiteral("frmJewelrySearch")); });
        table.add(QStringLiteral("frmPrtStatus"), [] { return new StandInForm(QStringLiteral("frmPrtStatus")); });
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        reports::InstallReportsTables();
        // Set a second time after InstallReportsTables, so that the fixture's own table is surely
        // the one in force when the first form is pushed.
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        // With frmLogins at the bottom, a form opened by a test has something to return to:
        // topName() gives "frmLogins" again once that form is cancelled.
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
    }

    // The constructor is not explicit, so a braced list such as {"Adams", "Amy"} can be passed
    // straight to AddClientRow. The street is no argument of it; a test that needs another one
    // assigns it before the row is written.
    struct Client {
        Client(QString l, QString f, QString m = {}, QString t = {})
            : last(std::move(l)), first(std::move(f)), mi(std::move(m)), telephone(std::move(t))
        {
        }
        QString last, first, mi, telephone;
        QString street = QStringLiteral("1 Main St");
    };
    int32_t AddClientRow(const Client& c)
    {
        platform::jet::Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("1Clients"));
        rs.AddNew();
        // The key is read between AddNew and Update, while the new row is the one being edited.
        // After Update the recordset need not stand on that row any more.
        const int32_t id = rs.Field(QStringLiteral("numClient_ID")).ToInt32();
        rs.SetField(QStringLiteral("txtLast"), Value(c.last));
        rs.SetField(QStringLiteral("txtFirst"), Value(c.first));
        rs.SetField(QStringLiteral("txtMI"), Value(c.mi));
        rs.SetField(QStringLiteral("txtTelephone"), Value(c.telephone));
        rs.SetField(QStringLiteral("txtStreet"), Value(c.street));
        rs.SetField(QStringLiteral("txtCity"), Value(QStringLiteral("Springfield")));
        rs.SetField(QStringLiteral("txtState"), Value(QStringLiteral("IL")));
        rs.SetField(QStringLiteral("txtZip"), Value(QStringLiteral("62701")));
        rs.Update();
        return id;
    }
    // Made from a braced list like Client. Without a fourth argument the value is 0; the date and
    // the appraisal type keep their defaults unless they are assigned afterwards.
    struct Item {
        Item(QString j, QString c, QString d = {}, float v = 0)
            : jewelry(std::move(j)), certNo(std::move(c)), desc(std::move(d)), value(v)
        {
        }
        QString jewelry, certNo, desc;
        float value = 0;
        QDate updated{2026, 11, 2};
        QString type = QStringLiteral("Insurance");
    };
    // The client's row has to be written first, because its key links the two tables; callers pass
    // on what AddClientRow returned.
    int32_t AddItemRow(int32_t client, const Item& item)
    {
        platform::jet::Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"));
        rs.AddNew();
        const int32_t id = rs.Field(QStringLiteral("numJewelry_ID")).ToInt32();
        rs.SetField(QStringLiteral("numClient_Id"), Value(client));
        rs.SetField(QStringLiteral("txtJewelry"), Value(item.jewelry));
        rs.SetField(QStringLiteral("txtCertNo"), Value(item.certNo));
        rs.SetField(QStringLiteral("txtDesc"), Value(item.desc));
        rs.SetField(QStringLiteral("txtAppraisal_Type"), Value(item.type));
        rs.SetField(QStringLiteral("numGrand_Total_Value"), Value(item.value));
        // The date goes in as a serial number wrapped by Value::Date, so the field receives a date
        // and not a text that depends on the format.
        rs.SetField(QStringLiteral("txtU_Date"), Value::Date(platform::basic::SerialFromDate(item.updated)));
        rs.SetField(QStringLiteral("txtU_Appraiser_Name"), Value(QStringLiteral("Ann Lee")));
        rs.Update();
        return id;
    }
    // n clients "Client0001".. with one item each, in one transaction.
    void AddClientsWithOneItem(int n)
    {
        // One commit for the whole batch spares a separate one for each of the 2n rows, which
        // counts with 250 clients.
        dbAppraise.GetWorkspace().BeginTrans();
        for (int i = 1; i <= n; ++i) {
            // Padding to four digits makes alphabetical order equal numeric order: Client0009
            // sorts before Client0010. A second call starts from Client0001 again and so adds
            // clients of the same names.
            const int32_t c =
                AddClientRow({QStringLiteral("Client%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A")});
            AddItemRow(c, {QStringLiteral("Ring"), QStringLiteral("C%1").arg(i), QStringLiteral("desc")});
        }
        dbAppraise.GetWorkspace().CommitTrans();
    }

    // A shop's list of 24 appraisals, one a client, as a list to hand out holds them: long and hyphenated
    // names beside eleven short ones, phones of 14 to 30 characters, certificate numbers of up to 26,
    // amounts to seven figures, and one address far longer than the others.
    void AddShopList()
    {
        struct Entry {
            const char *first, *last, *phone, *jewelry, *certNo;
            float value;
            const char* type;
        };
        // Amounts are floats, so large ones are rounded when stored: 1234567.89F becomes
        // 1234567.875, as neighbouring floats of that size lie 0.125 apart.
        const Entry entries[] = {
            {"Bartholomew", "Featherstonehaugh-Cholmondeley", "+44 20 7946 0958", "Pendant",
             "APR-2026-000417-ESTATE-RVW", 1234567.89F, "Insurance Replacement"},
            {"Jean-Baptiste", "Château-Renaud", "+33 1 42 68 53 00", "Earrings (pair)", "FR-2026-PARIS-0000088-APPR",
             18865.0F, "Insurance"},
            {"Margaret", "Holloway", "(800) 555-0199 ext 4455 (eve)", "Bracelet", "2026-0391", 38099.84F, "Estate"},
            {"Hans-Joachim", "Müller-Lüdenscheidt", "+49 30 901820 77", "Brooch", "DE-2026-BERLIN-00000000042",
             987654.25F, "Insurance"},
            {"Eleanor", "Whitcombe", "(555) 010-4477", "Ring", "2026-0417", 5021.5F, "Insurance"},
            {"Wilhelmina", "Vanderbilt", "+1 212 555 0142", "Necklace", "2026-0420", 3150.0F, "Estate"},
            {"Anastasia", "Papadopoulou", "+30 210 555 0134", "Pendant", "2026-0421", 7420.0F, "Insurance"},
            {"Siobhan", "O'Sullivan-Fitzgerald", "+353 1 555 0199", "Ring", "2026-0422", 243.5F, "Insurance"},
            {"Thaddeus", "Kowalczyk", "+48 22 555 01 20", "Earrings (pair)", "2026-0423", 2475.0F, "Insurance"},
            {"Genevieve", "Beauchamp", "(555) 010-2211 (home)", "Brooch", "2026-0424", 640.0F, "Donation"},
            {"Cornelius", "Fitzwilliam", "+61 2 5550 1234", "Pendant", "2026-0425", 1125.0F, "Insurance"},
            {"Rosalind", "Ashworth", "0800 555 0163 (shop)", "Ring", "2026-0426", 1990.0F, "Estate"},
            {"Ignatius", "Montgomery", "+1 (555) 017-7000 ext 1 (cell)", "Necklace", "2026-0427", 860.0F, "Insurance"},
        };
        dbAppraise.GetWorkspace().BeginTrans();
        int day = 1;
        for (const Entry& e : entries) {
            // The literals hold accented letters in UTF-8; read as Latin-1, the "ü" of Müller
            // would turn into two characters.
            Client client{QString::fromUtf8(e.last), QString::fromUtf8(e.first), {}, QString::fromUtf8(e.phone)};
            if (QString::fromUtf8(e.last) == QStringLiteral("Holloway")) {
                client.street = QStringLiteral("Flat 12, The Old Rectory, 118 Larkspur Avenue West");
            }
            Item item{QString::fromUtf8(e.jewelry), QString::fromUtf8(e.certNo), QStringLiteral("desc"), e.value};
            item.type = QString::fromUtf8(e.type);
            // The 13 entries get 1 to 13 October in their order, so their update dates all differ.
            item.updated = QDate(2026, 10, day++);
            AddItemRow(AddClientRow(client), item);
        }
        // Adds the 11 short names that bring the list to 24. Number 1 has certificate
        // HK-2026-000101, telephone +852 2123 4561 and 4500; number 11 has HK-2026-000111, +852
        // 2123 4571 and 49500.
        for (int i = 1; i <= 11; ++i) {
            Item item{QStringLiteral("Jade bangle"), QStringLiteral("HK-2026-%1").arg(100 + i, 6, 10, QLatin1Char('0')),
                      QStringLiteral("desc"), 4500.0F * static_cast<float>(i)};
            item.updated = QDate(2026, 11, i);
            AddItemRow(AddClientRow({QStringLiteral("Ho"), QStringLiteral("Ho"), {},
                                     QStringLiteral("+852 2123 %1").arg(4560 + i)}),
                       item);
        }
        dbAppraise.GetWorkspace().CommitTrans();
    }

    // More entries of the shop's kind: names of up to 80 characters with hyphens and accents, phones of 14 to
    // 30 characters, certificate numbers of 26.
    void AddLongerShopEntries()
    {
        struct Entry {
            const char *first, *last, *phone, *jewelry, *certNo;
            float value;
        };
        const Entry entries[] = {
            {"Zoë-Aurélie", "Åkesson-Lindqvist", "+46 8 555 012 34", "Ring", "SE-2026-STOCKHOLM-00000077", 1234567.89F},
            {"Christophe", "Delacroix-Beaumont-Saint-Hilaire", "+33 6 12 34 56 78 (mob)", "Necklace",
             "FR-2026-LYON-0000000000091", 45210.0F},
            {"Ólafur", "Guðmundsson", "+354 555 01234", "Brooch", "IS-2026-REYKJAVIK-00000012", 812.5F},
            {"Marie-Hélène", "d'Auvergne-Montmorency", "+33 4 91 55 01 23 45", "Earrings (pair)",
             "FR-2026-MARSEILLE-00000004", 99999.99F},
            {"Maximiliane-Josephine", "von Hohenzollern-Sigmaringen-Württemberg", "+49 (0) 711 555 0199 ext 12",
             "Pendant", "DE-2026-STUTTGART-00000321", 765432.1F},
            {"Giovanni-Battista", "Buonarroti-Simoni della Francesca di Montefeltro-Sforza", "+39 055 555 0177",
             "Bracelet", "IT-2026-FIRENZE-0000000055", 12.0F},
            {"Seán", "Ó Briain-Mac Giolla Phádraig", "+353 (0)1 555 0142 (work)", "Ring", "IE-2026-DUBLIN-00000000871",
             3300.0F},
            {"Éloïse", "Château-Thierry", "0033 1 42 68 53 00 (work)", "Watch", "FR-2026-PARIS-000000000777", 54321.0F},
            {"Kristóf", "Szentgyörgyi-Nagy", "+36 1 555 0100 ext 200 (off)", "Necklace", "HU-2026-BUDAPEST-000000901",
             1500.0F},
            {"Ünal", "Çelik", "+90 212 555 01 22", "Ring", "TR-2026-ISTANBUL-000000034", 275.0F},
            {"Anne-Sophie", "Lefèvre-Pontalis", "+32 2 555 01 99", "Pendant", "BE-2026-BRUXELLES-00000064", 8800.0F},
            {"Bartholomew", "Ashby-de-la-Zouch", "(020) 7946 0018", "Brooch", "GB-2026-LEICESTER-00000019", 640.75F},
        };
        dbAppraise.GetWorkspace().BeginTrans();
        int day = 1;
        for (const Entry& e : entries) {
            Item item{QString::fromUtf8(e.jewelry), QString::fromUtf8(e.certNo), QStringLiteral("desc"), e.value};
            // The 12 entries get 1 to 12 December. A longer list has to stay behind the fixed day
            // of SetUp, 14 December, if its dates are to remain in the past.
            item.updated = QDate(2026, 12, day++);
            AddItemRow(
                AddClientRow({QString::fromUtf8(e.last), QString::fromUtf8(e.first), {}, QString::fromUtf8(e.phone)}),
                item);
        }
        dbAppraise.GetWorkspace().CommitTrans();
    }

    // Counts in the database and not in a grid, so rows of sets that are not shown count as well.
    // Without a condition it counts the whole table.
    int CountRows(const QString& tableName, const QString& condition = QString())
    {
        return dbAppraise.OpenRecordset(tableName, condition, QString()).RecordCount();
    }
    // Gives the keys of the messages shown so far, oldest first. A key is the text before the
    // first carriage return, or the whole text when there is none.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown()) {
            keys << shown.request.text.section(QChar(13), 0, 0);
        }
        return keys;
    }
    // Returns what follows the first double carriage return of the latest message: "0/0" for a
    // text that ends in "\r\r0/0", and an empty string when there is no such break. At least one
    // message must have been shown.
    QString lastExtra() const
    {
        const QString text = ui->messages.last().request.text;
        return text.section(QStringLiteral("\r\r"), 1);
    }
    // Needs a form on the stack, since top is used as an index without a check;
    // InstallProgramTable sees to that.
    QString topName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    // Null when the top form is of another class, so a test checks the result before using it.
    template <class F> F* top() const { return qobject_cast<F*>(appshell::TopForm()); }

    appshell::FormTable table;
    QString dbPath;
    int programEnds = 0;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace reportstest
