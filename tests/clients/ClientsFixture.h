/*
 * Prepares each test in its own folder: SetUp creates a new database, resets the program-wide
 * record slots, fixes the clock and pushes frmMain, so that tests click through real forms. Much
 * of the state is global and outlives a test, so SetUp resets it and TearDown undoes the hooks.
 * The form factory and continuations must be registered before the first push. StoreClient leaves
 * its row in curClient, and StoreItem takes the owner of the new item from there.
 */
#pragma once

// The client finder, editor and item list on a fresh appraisal database, opened from the real
// workflow menu at the bottom of the form stack; the item steps are stand-ins.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/ListForms.h"
#include "workflow/MainSteps.h"
#include "workflow/frmClient.h"
#include "workflow/frmClients.h"
#include "workflow/frmJewelrys.h"
#include "workflow/frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace clientstest {

using namespace appraisaldb;

// Carries nothing but a name, which is enough for a step to be pushed and recognised on the form
// stack.
class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
};

class ClientsTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        writeIni(QString());
        dbPath = home.filePath(QStringLiteral("APPRAISE.MDB"));
        CreateAppraisalDatabase(dbPath);
        numActiveDb = 0;
        dbAppraise = platform::jet::Database::Open(dbPath);
        // The slash belongs to the path, so a file name can be appended directly.
        photos = home.filePath(QStringLiteral("PHOTOS")) + QLatin1Char('/');
        QDir().mkpath(photos);
        appshell::txtPhotosPath = photos;
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        numBulkMode = 0;
        numProcessMode = 0;
        numDataChanged = 0;
        settings::numSortIndex = 0;
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser");
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        ClearCurrentJewelry();
        ui = std::make_unique<testsupport::ScriptedUi>();
        // The callback captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        appshell::SetProgramEnd([this] { ++programEnds; });

        table.add(QStringLiteral("frmMain"), [] { return new workflow::frmMain; });
        table.add(QStringLiteral("frmClients"), [] { return new workflow::frmClients; });
        table.add(QStringLiteral("frmClient"), [] { return new workflow::frmClient; });
        table.add(QStringLiteral("frmJewelrys"), [] { return new workflow::frmJewelrys; });
        table.add(QStringLiteral("frmCertype"), [] { return new StandInForm(QStringLiteral("frmCertype")); });
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        appshell::SetParentContinuation(QStringLiteral("frmMain"), workflow::ContinueMainSteps);
        appshell::SetParentContinuation(QStringLiteral("frmJewelrys"), workflow::ContinueJewelrys);
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmMain"));
        // The cast gives null when another form is on top. The fatal assertion then keeps the test
        // body from running with a null menu, while TearDown still runs.
        menu = qobject_cast<workflow::frmMain*>(appshell::TopForm());
        ASSERT_NE(menu, nullptr);
    }

    void TearDown() override
    {
        // The stack is emptied first, while the form table, scripted boxes and database that its
        // forms may use still exist.
        appshell::InitFormStack();
        table.clear();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        appshell::SetProgramEnd({});
        ui.reset();
        // The list's recordset is open on dbAppraise, so it is closed before the database.
        CloseRecordset(rsJewelryList);
        dbAppraise.Close();
        platform::system::ClearFixedNow();
    }

    void writeIni(const QString& mem)
    {
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n[FileId]\r\n");
        // Null and empty differ here: QString() leaves the MEM line out, while an empty but
        // non-null string writes "MEM=" with no value.
        if (!mem.isNull()) {
            text += "MEM=" + mem.toUtf8() + "\r\n";
        }
        ini.write(text);
    }

    // Tests fill this by position, so the order counts: {"St", "C1", "555-0100", ...} gives last
    // name, first name, telephone.
    struct ClientFields {
        QString last, first, telephone, customerId, email, mobile;
    };
    // Zeroes the id and clears the slot first, so nothing of the previous client gets into the new
    // row. The returned id is the one curClient holds after AddClient.
    int32_t StoreClient(const ClientFields& f)
    {
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtLast = f.last;
        curClient.txtFirst = f.first;
        curClient.txtTelephone = f.telephone;
        curClient.txtCustomer_Id = f.customerId;
        curClient.txtEmail = f.email;
        curClient.txtMobile = f.mobile;
        EXPECT_TRUE(AddClient());
        return curClient.numClient_ID;
    }
    // An item of the client in curClient.
    int32_t StoreItem(const QString& jewelry, const QString& certNo, int16_t type)
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        // The id goes in as -1, so the one to return can only be read after SaveAppraisal.
        curJewelry.numJewelry_ID = -1;
        curJewelry.txtJewelry = jewelry;
        curJewelry.txtDesc = jewelry + QStringLiteral(" description");
        curJewelry.txtCertNo = certNo;
        curJewelry.numAppraisal_Type = type;
        curJewelry.txtAppraisal_Type = QStringLiteral("Type ") + QString::number(type);
        EXPECT_TRUE(SaveAppraisal(-1));
        return curJewelry.numJewelry_ID;
    }
    // Without a condition the whole table is counted. The parameter hides the fixture's form table
    // of the same name.
    int CountRows(const QString& table, const QString& condition = QString())
    {
        platform::jet::Recordset all = dbAppraise.OpenRecordset(table, condition, QString());
        return all.RecordCount();
    }

    // Needs a form on the stack, because top is used as an index unchecked.
    QString topName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    template <class F> F* top() const { return qobject_cast<F*>(appshell::TopForm()); }
    // The keys of the boxes shown so far, in order.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui->messages.shown()) {
            // Character 13 ends the key: a text of "DB35", a carriage return and a message gives
            // "DB35". A text without one is taken whole.
            keys << shown.request.text.section(QChar(13), 0, 0);
        }
        return keys;
    }

    // Returns null if the click did not bring the finder to the top, so callers check it first.
    workflow::frmClients* openFinder()
    {
        menu->cmdClient_Click();
        return top<workflow::frmClients>();
    }

    appshell::FormTable table;
    workflow::frmMain* menu = nullptr;
    QString dbPath;
    QString photos;
    int programEnds = 0;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace clientstest
