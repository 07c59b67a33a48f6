/*
 * Lays out a fixed window of maintenance buttons with their explanations and passes the clicks on
 * to the database operations. The constructor creates the controls and connects the signals; Load
 * then makes room for the last row and fills in the database path. A handler that asks questions
 * returns at the first No, before any work has begun. Append and Import share one handler, which
 * leaves the chosen file in txtImportDbFile because the operations it starts take no arguments.
 */
#include "maintenance/frmDB.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/Backup.h"
#include "maintenance/DatabaseOperations.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace maintenance {

namespace {

// Puts an empty line between a question and the file path shown beneath it.
const QString kTwoBreaks = QStringLiteral("\r\n\r\n");

// Two columns with a gap of 120: the labels end at 120 + 6000 = 6120 and the buttons start at
// 6240. The buttons end at 6240 + 1455 = 7695, inside the window width of 7875.
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 6000;
constexpr int kButtonLeft = 6240;
constexpr int kButtonWidth = 1455;
constexpr int kButtonHeight = 855;

// The number is a text key, so the wording of the questions is looked up and does not stand in
// this code.
QString Label(const char* number)
{
    return appshell::GetLabelText(QString::fromLatin1(number));
}

} // namespace

// The controls get this window as their Qt parent, which deletes them with it; the member pointers
// own nothing.
frmDB::frmDB() : Form(QStringLiteral("frmDB"))
{
    setCaption(QStringLiteral("VELOR - Database Maintenance"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    Move(3705, 1755, 7875, 9150);
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    setFont(bold);
    // Set outright, or the buttons would take the window's bold.
    QFont regular = platform::ui::ApplicationFont();
    regular.setBold(false);

    // Each explanation runs down to the next one (or the given height).
    const auto label = [this](int index, const QString& text, int top, int height) {
        // The index is the label's key in Label0, not its place on screen: 3 is placed above 1,
        // and 9 is not used.
        auto* l = Label0.add(index, new QLabel(text, this));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        platform::ui::PlaceAt(l, kLabelLeft, top, kLabelWidth, height);
        return l;
    };
    // Holding regular by reference is fine because the lambda runs only inside the constructor.
    const auto button = [this, &regular](const QString& name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(regular);
        platform::ui::PlaceAt(b, kButtonLeft, top, kButtonWidth, kButtonHeight);
        return b;
    };

    QLabel* backUp =
        label(0, QStringLiteral("Back up the database directory on a regular basis to avoid loss of data."), 60, 285);
    backUp->setForegroundRole(QPalette::WindowText);
    label(2, QStringLiteral("Current Database Path is:"), 360, 240);
    pnlDB = new QLabel(this);
    pnlDB->setObjectName(QStringLiteral("pnlDB"));
    pnlDB->setFrameShape(QFrame::Box);
    pnlDB->setProperty("elidesText", true); // a long path is cut at its end on purpose
    platform::ui::PlaceAt(pnlDB, kLabelLeft, 600, 6855, 300);

    cmdCompact = button(QStringLiteral("cmdCompact"), QStringLiteral("&Compact"), 1020);
    label(3, QStringLiteral("Compact: Compress Database to recover unused space."), 1320, 500);
    cmdRepair = button(QStringLiteral("cmdRepair"), QStringLiteral("&Repair"), 1920);
    label(1, QStringLiteral("Repair: Attempt to repair the Databse after an error occured."), 2220, 500);
    cmdBackup = button(QStringLiteral("cmdBackup"), QStringLiteral("&Backup"), 2820);
    label(7,
          QStringLiteral("Backup: Create a backup copy of your Clients/Appraisals and Setup databases as well as all "
                         "Jewelry Photo files. You should also consider using a specialized backup software to help "
                         "protect your data."),
          2820, 900);
    // Append and Import get no object name here; the array index, 0 or 1, tells them apart in the
    // shared click handler.
    cmdAppend.add(0, button(QString(), QStringLiteral("&Append"), 3720));
    label(4, QStringLiteral("Append: Append all Clients/Appraisals from a portal database into the current database."),
          3840, 700);
    cmdAppend.add(1, button(QString(), QStringLiteral("&Import"), 4620));
    label(10,
          QStringLiteral("Import: Import Clients/Appraisals from a portal database into the current database based on "
                         "a previously created selection list."),
          4800, 700);
    cmdDeleteDups = button(QStringLiteral("cmdDeleteDups"), QStringLiteral("&Delete Duplicates"), 5520);
    label(8,
          QStringLiteral("Delete Duplicates: Delete duplicate Clients (created via repeated Appends), including "
                         "appraisals, from the database."),
          5700, 700);
    cmdDeleteAll = button(QStringLiteral("cmdDeleteAll"), QStringLiteral("Delete A&ll"), 6420);
    label(5, QStringLiteral("Delete All: Delete all Clients/Appraisals from the database."), 6720, 700);
    cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral("&Finish"), 8220);
    label(6, QStringLiteral("Finish: End database process and return to main menu."), 8520, 500);

    connect(cmdCompact, &QPushButton::clicked, this, [this] { cmdCompact_Click(); });
    connect(cmdRepair, &QPushButton::clicked, this, [this] { cmdRepair_Click(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    cmdAppend.forEach([this](int index, QPushButton* b) {
        // The index is captured by value, since the parameter is gone by the time a click arrives.
        connect(b, &QPushButton::clicked, this, [this, index] { cmdAppend_Click(index); });
    });
    connect(cmdDeleteDups, &QPushButton::clicked, this, [this] { cmdDeleteDups_Click(); });
    connect(cmdDeleteAll, &QPushButton::clicked, this, [this] { cmdDeleteAll_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
}

void frmDB::Load()
{
    // The design height is the outer window's; inside it the last row, Finish and its explanation, needs
    // this much, whatever the title bar takes.
    constexpr int kInnerHeight = 8520 + 500 + 120;
    // The inner height needed is 9140, while the design gives the outer window 9150. Adding the
    // shortfall keeps the frame's share: with an outer height of 9150 and an inner one of 8700,
    // the window grows by 440 to 9590.
    if (ScaleHeight() < kInnerHeight) {
        setHeight(Height() + kInnerHeight - ScaleHeight());
    }
    platform::ui::SetElidedText(pnlDB, appshell::SplitPath(true, appshell::txtAppraiseDbFileShown));
}

void frmDB::cmdCompact_Click()
{
    // The first question names the file, the second asks for a final yes. The settings database
    // has its turn only after the main one was compacted.
    if (!appshell::ConfirmYesNo(Label("4") + kTwoBreaks + appshell::txtAppraiseDbFile))
        return;
    if (!appshell::ConfirmYesNo(Label("25")))
        return;
    // A file another program holds stops the compaction there; the user can try again.
    if (!CompactDatabaseFile(appshell::txtAppraiseDbFile))
        return;
    CompactDatabaseFile(appshell::txtSettingsDbFile);
}

void frmDB::cmdRepair_Click()
{
    // No question is asked here; the click goes straight to the repair.
    appraisaldb::RepairDatabases();
}

void frmDB::cmdBackup_Click()
{
    // Read at the click: the customization program may have moved the data folder meanwhile.
    const QString configured = appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"));
    // Without a configured path the backup starts from the program's own folder.
    BackupData(configured.isEmpty() ? platform::system::ProgramFolder() : configured, QStringLiteral("velorAppraise"));
}

void frmDB::cmdAppend_Click(int index)
{
    if (!appshell::ConfirmYesNo(Label("4") + kTwoBreaks + appshell::txtAppraiseDbFile))
        return;
    // The file is chosen between the two questions so that the second can show its path. An empty
    // result means nothing was chosen and ends the action.
    txtImportDbFile = appshell::SelectAppraiseDatabase();
    if (txtImportDbFile.isEmpty())
        return;
    if (!appshell::ConfirmYesNo(Label("25") + kTwoBreaks + txtImportDbFile))
        return;
    // However the copy ends (another program may hold a file), the saves after it are no bulk copies.
    struct BulkMode {
        // Set after the last question, so the early returns above leave the mode alone. The object
        // lives until the handler ends, which keeps the mode on for the whole copy and also resets
        // the pointer should the operation have changed it.
        BulkMode() { appraisaldb::numBulkMode = 1; }
        ~BulkMode()
        {
            appraisaldb::numBulkMode = 0;
            platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
        }
        // A copy would switch bulk mode off when destroyed, while the original was still in use.
        BulkMode(const BulkMode&) = delete;
        BulkMode& operator=(const BulkMode&) = delete;
    } bulk;
    if (index == 0)
        AppendImportDatabase();
    else
        ImportSelectedAppraisals();
}

void frmDB::cmdDeleteDups_Click()
{
    // The second question appears only after a yes to the first, because || stops at the first No.
    if (!appshell::ConfirmYesNo(Label("39")) || !appshell::ConfirmYesNo(Label("34")))
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    DeleteDuplicateClients();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void frmDB::cmdDeleteAll_Click()
{
    // The final question is the same text, 34, as for deleting duplicates; only the first one
    // differs.
    if (!appshell::ConfirmYesNo(Label("8")) || !appshell::ConfirmYesNo(Label("34")))
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    DeleteAllClients();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void frmDB::cmdNext_Click()
{
    appshell::CloseFormAndResume();
}

void frmDB::ShowNotAvailableMessage()
{
    appshell::ShowInfoKey(QStringLiteral("NA0"));
}

} // namespace maintenance
