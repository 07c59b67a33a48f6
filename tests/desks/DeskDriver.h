/*
 * Turns one command, already split into words, into work on a running appraisal program: finding
 * and driving its widgets, editing the current item's records, loading, saving and deleting items,
 * and cutting a save short at a chosen point. A program has to be started before commands are run,
 * because they act on its top form and on the program-wide current records. Those records are
 * shared state, so the order of commands matters: listing a client comes before opening or
 * deleting one of its items, and setting a field acts on whatever item is current. What must last
 * between commands beyond that is kept in the desk's own state. Results go back as text, with a
 * leading "!" for a failure and tabs between several values.
 */
#pragma once

// What a desk does at the test's word, in a desk's own process (DeskChild.cpp) or in the test's (the road
// test's first desk): the program started as its main starts it (its own install routine, its own start
// routine and start menu), on the data folder its program folder's appraise.ini names, then the program's
// own routines and forms run command by command (DeskProtocol.h). Boxes and questions go through the
// message service the process installs.

#include "DeskProtocol.h"
#include "Valuation.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/RecordColumns.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "customization/SettingsWriters.h"
#include "customization/SetupProgram.h"
#include "maintenance/Backup.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "programs/Marvane/MarvaneProgram.h"
#include "programs/Reports/ReportsProgram.h"
#include "programs/Velor/VelorProgram.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/KillPoints.h"
#include "workflow/MainSteps.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace desks::driver {

using namespace appraisaldb;

// Looks under the top form first, so that a name used on several forms means the one in front.
// Then come the application's top-level windows, each by its own name before its children. The
// result is null when nothing matches, which callers pass straight to qobject_cast, where null
// stays null.
inline QWidget* Named(const QString& name)
{
    if (platform::ui::Form* top = appshell::TopForm()) {
        if (auto* widget = top->findChild<QWidget*>(name)) {
            return widget;
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name) {
            return window;
        }
        if (auto* widget = window->findChild<QWidget*>(name)) {
            return widget;
        }
    }
    return nullptr;
}

// Finds the column by name, ignoring case, and writes the text through the member pointer the map
// holds for it. The first match wins; false means the map has no such column and the record is
// untouched.
template <class Record>
bool SetColumn(Record& record, const columns::ColumnMap<Record>& map, const QString& column, const QString& value)
{
    for (const columns::Column<Record>& c : map) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // The map holds members of different types, so the visit compiles one assignment for each
        // type and picks the right one at run time.
        std::visit(
            [&](auto member) {
                using Field = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Field, QString>) {
                    record.*member = value;
                } else {
                    // All numeric fields go through double: "2.7" becomes 2 in an integer field,
                    // and text that is no number becomes 0 without a failure.
                    record.*member = static_cast<Field>(value.toDouble());
                }
            },
            c.member);
        return true;
    }
    return false;
}

// Entries count from 1 and slot 0 is not reachable here. With a count of 2, indexes 1 and 2 are
// accepted, and index 2 also needs an array of at least 3 slots. The checks come before SetColumn,
// so a bad index writes nothing.
template <class Record>
bool SetEntry(std::vector<Record>& array, int16_t count, int index, const columns::ColumnMap<Record>& map,
              const QString& column, const QString& value)
{
    return index >= 1 && index <= count && static_cast<std::size_t>(index) < array.size() &&
           SetColumn(array[static_cast<std::size_t>(index)], map, column, value);
}

// Takes the words of a whole "set" command: the verb, the kind of record, the index, the column
// and the value. Jewelry has a single current record, so its index is ignored, but the word must
// still be there to keep the column and value in place. Missing words read as empty text or 0.
inline bool SetField(const QStringList& w)
{
    const QString kind = w.value(1);
    const int index = w.value(2).toInt();
    const QString column = w.value(3);
    const QString value = w.value(4);
    if (kind == QLatin1String("jewelry")) {
        return SetColumn(curJewelry, StoredJewelryColumns(), column, value);
    }
    if (kind == QLatin1String("diamond")) {
        return SetEntry(arrDiamonds, numDiamondCount, index, GemColumns(), column, value);
    }
    if (kind == QLatin1String("gemstone")) {
        return SetEntry(arrGemstones, numGemstoneCount, index, GemColumns(), column, value);
    }
    if (kind == QLatin1String("metal")) {
        return SetEntry(arrMetals, numMetalCount, index, MetalColumns(), column, value);
    }
    if (kind == QLatin1String("pearl")) {
        return SetEntry(arrPearls, numPearlCount, index, PearlColumns(), column, value);
    }
    if (kind == QLatin1String("misc")) {
        return SetEntry(arrMiscs, numMiscCount, index, MiscColumns(), column, value);
    }
    // Photos have no column map here: just these two names are accepted, and they must match in
    // case, unlike the columns above.
    if (kind == QLatin1String("photo") && index >= 1 && index <= numPhotoCount) {
        PhotoRecord& photo = arrJewelryPhotos[static_cast<std::size_t>(index)];
        if (column == QLatin1String("txtDesc")) {
            photo.txtDesc = value;
        } else if (column == QLatin1String("txtPicture")) {
            photo.txtPicture = value;
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// Raises the flag that "open" lowers. Commands call it after their change to the current records
// is done, so a refused "set" leaves the flag as it was.
inline void Edited()
{
    numDataChanged = platform::basic::kFlagTrue;
}

// The words the test compares against. The switch has no default, and a value outside the listed
// cases gives an empty string.
inline QString ItemSaveName(workflow::ItemSave saved)
{
    switch (saved) {
    case workflow::ItemSave::Unchanged:
        return QStringLiteral("unchanged");
    case workflow::ItemSave::Saved:
        return QStringLiteral("saved");
    case workflow::ItemSave::Failed:
        return QStringLiteral("failed");
    case workflow::ItemSave::Ended:
        return QStringLiteral("ended");
    case workflow::ItemSave::Dropped:
        return QStringLiteral("dropped");
    }
    return {};
}

// The state of one desk between commands.
struct Desk {
    std::vector<JewelryRecord> listed; // the client's items as the list read them
    std::unique_ptr<testsupport::KillPointsWithDiskSteps> steps;
    int64_t commitStep = 0; // the steps counted when the counted save's commit was done
};

// The client's items as the workflow's item list reads them.
inline void ReadList(Desk& desk, int32_t clientId)
{
    // The client's own record is read first because "new" takes its client number from curClient.
    // With no matching row, nothing is read into it.
    OpenClientList(QStringLiteral("numClient_ID = ") + QString::number(clientId));
    if (!rsClientList.IsEOF()) {
        ReadClientRecord();
    }
    CloseRecordset(rsClientList);
    desk.listed.clear();
    OpenAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(clientId), 0);
    for (; !rsJewelryList.IsEOF(); rsJewelryList.MoveNext()) {
        ReadAppraisalListRow();
        // Each row is copied out of curJewelry, so making the list also replaces the current item;
        // "open" has to follow before an item is edited.
        desk.listed.push_back(curJewelry);
    }
    CloseRecordset(rsJewelryList);
}

// The pointer leads into desk.listed and holds until the next ReadList refills it. The list is a
// snapshot: an item another desk has since deleted is still found here. If a number occurs twice,
// the first entry is returned.
inline const JewelryRecord* Listed(const Desk& desk, const QString& certNo)
{
    for (const JewelryRecord& item : desk.listed) {
        if (item.txtCertNo == certNo) {
            return &item;
        }
    }
    return nullptr;
}

// A command; its result, or a failure for a command the desk does not know or cannot follow.
inline QString Run(Desk& desk, const QStringList& w)
{
    // Words past the end of the command read as empty, so a missing argument is handled like an
    // empty one, and a missing number becomes 0.
    const QString verb = w.value(0);
    if (verb == QLatin1String("click")) {
        auto* button = qobject_cast<QAbstractButton*>(Named(w.value(1)));
        if (button == nullptr) {
            return QStringLiteral("!no button ") + w.value(1);
        }
        // click() runs the button's handlers before it returns, so boxes and questions they raise
        // come out before this command's result. A disabled button ignores the click and gives the
        // same empty result.
        button->click();
        return {};
    }
    if (verb == QLatin1String("type")) {
        QWidget* widget = Named(w.value(1));
        // The three kinds of text box share no common setter, so each is tried in turn. In a line
        // edit, setText emits textChanged but not textEdited, so handlers tied to the latter do
        // not run.
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(w.value(2));
        } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
            text->setPlainText(w.value(2));
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            plain->setPlainText(w.value(2));
        } else {
            return QStringLiteral("!no box ") + w.value(1);
        }
        return {};
    }
    if (verb == QLatin1String("cells")) {
        // The texts of a column of a list grid, its written rows below the header.
        auto* grid = qobject_cast<platform::ui::FlexGrid*>(Named(w.value(1)));
        if (grid == nullptr) {
            return QStringLiteral("!no grid ") + w.value(1);
        }
        QStringList texts;
        for (int row = 1; row < grid->Rows(); ++row) {
            // Blank cells are left out, so positions in the reply are not row numbers: cells "A",
            // "" and "B" come back as "A" and "B".
            if (const QString text = grid->TextMatrix(row, w.value(2).toInt()).trimmed(); !text.isEmpty()) {
                texts << text;
            }
        }
        return texts.join(QLatin1Char('\t'));
    }
    if (verb == QLatin1String("top")) {
        platform::ui::Form* top = appshell::TopForm();
        return top ? top->objectName() : QString();
    }
    if (verb == QLatin1String("list")) {
        ReadList(desk, w.value(1).toInt());
        return QString::number(desk.listed.size());
    }
    if (verb == QLatin1String("open")) {
        const JewelryRecord* item = Listed(desk, w.value(1));
        if (item == nullptr) {
            return QStringLiteral("!not listed");
        }
        // The current item starts as the listed copy, and both change flags are lowered before the
        // load, so that edits to the item opened earlier do not count for this one.
        curJewelry = *item;
        numDataChanged = platform::basic::kFlagFalse;
        workflow::numJewelryChanged = platform::basic::kFlagFalse;
        try {
            if (LoadAppraisal(appshell::txtPhotosPath)) {
                return QStringLiteral("loaded");
            }
        } catch (const platform::jet::JetError& error) {
            // An engine error during the load becomes this command's failure text, so the caller's
            // error reporting does not see it; other exceptions pass through.
            return QStringLiteral("!") + error.text();
        }
        // What the item list says when the item is gone.
        appshell::ShowInfo(QStringLiteral("DB40"), QString());
        return QStringLiteral("gone");
    }
    if (verb == QLatin1String("set")) {
        if (!SetField(w)) {
            return QStringLiteral("!no field");
        }
        Edited();
        return {};
    }
    if (verb == QLatin1String("addphoto")) {
        PhotoRecord photo;
        photo.txtPicture = w.value(1);
        photo.txtDesc = w.value(2);
        // Cuts or grows the array to end just after the last counted photo, so the new one lands
        // at index count + 1. With 2 photos it is resized to 3 slots (0 to 2), the photo goes into
        // slot 3 and the count becomes 3. With none, slot 0 is made first and the photo goes into
        // slot 1.
        arrJewelryPhotos.resize(static_cast<std::size_t>(numPhotoCount) + 1);
        arrJewelryPhotos.push_back(photo);
        ++numPhotoCount;
        Edited();
        return {};
    }
    if (verb == QLatin1String("photo")) {
        // The photo as a print reads it: a missing or unreadable file asks whether to go on without it.
        const int n = w.value(1).toInt();
        if (n < 1 || n > numPhotoCount || static_cast<std::size_t>(n) >= arrJewelryPhotos.size()) {
            return QStringLiteral("!no photo");
        }
        QImage picture;
        if (!appshell::LoadPictureFile(arrJewelryPhotos[static_cast<std::size_t>(n)].txtPicture, picture)) {
            return QStringLiteral("none");
        }
        // The top left pixel stands for the whole picture, letting a test tell which file was
        // read. The mask drops the alpha byte, and the hex is not padded: pure red gives "ff0000",
        // pure blue "ff".
        return QStringLiteral("read\t") + QString::number(picture.pixel(0, 0) & 0xffffffu, 16);
    }
    if (verb == QLatin1String("valuate")) {
        desks::Valuate(curJewelry, AppraisalState::Current());
        return {};
    }
    if (verb == QLatin1String("save")) {
        return ItemSaveName(workflow::SaveCurrentItem());
    }
    // Builds an item for the client read by the last "list", so that command has to come first.
    // The certificate number is fetched before the save, and the reply carries it whatever the
    // save came to, as in "saved", a tab and the number.
    if (verb == QLatin1String("new")) {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.txtCertNo = appshell::FormatCertificateNumber(
            settings::txtCertNoPrefix, GetNextCertificateNumber(platform::basic::kFlagTrue), settings::txtCertNoSuffix);
        curJewelry.txtDesc = w.value(1);
        Edited();
        const QString saved = ItemSaveName(workflow::SaveCurrentItem());
        return saved + QLatin1Char('\t') + curJewelry.txtCertNo;
    }
    if (verb == QLatin1String("delete")) {
        const JewelryRecord* item = Listed(desk, w.value(1));
        if (item == nullptr) {
            return QStringLiteral("!not listed");
        }
        // The listed copy is handed over, not the current item. desk.listed is not changed, so the
        // entry stays there until the next "list".
        return workflow::DeleteListedItem(*item) ? QStringLiteral("deleted") : QStringLiteral("kept");
    }
    if (verb == QLatin1String("backup")) {
        maintenance::CopyDataFolder(appshell::txtDataFolder, w.value(1));
        return {};
    }
    if (verb == QLatin1String("reports")) {
        // The start menu's "by client" selection, then the client's list.
        if (auto* button = qobject_cast<QAbstractButton*>(Named(QStringLiteral("cmdClient")))) {
            button->click();
        }
        if (auto* last = qobject_cast<QLineEdit*>(Named(QStringLiteral("txtLast")))) {
            last->setText(w.value(1));
        }
        if (auto* find = qobject_cast<QAbstractButton*>(Named(QStringLiteral("cmdFindC")))) {
            find->click();
        }
        platform::ui::Form* top = appshell::TopForm();
        return top ? top->objectName() : QString();
    }
    if (verb == QLatin1String("setup")) {
        customization::EnterSetupMode(3);
        return QString::number(customization::numNextCertNo);
    }
    if (verb == QLatin1String("startnumber")) {
        // Changes the number in memory; the settings are saved by "finish", which therefore comes
        // after it.
        customization::numNextCertNo = w.value(1).toInt();
        return {};
    }
    if (verb == QLatin1String("finish")) {
        customization::SaveAllSettings();
        return {};
    }
    if (verb == QLatin1String("killat")) {
        // Any word other than "BeforeCommit" selects AfterCommit.
        const auto stage = w.value(1) == QLatin1String("BeforeCommit") ? PictureSaveStage::BeforeCommit
                                                                       : PictureSaveStage::AfterCommit;
        // The hook outlives this command, so it holds its own copy of the stage. SIGKILL cannot be
        // caught: no destructor runs and no buffer is flushed, and the test sees the desk's pipe
        // close instead of a reply.
        SetPictureSaveHook([stage](PictureSaveStage reached) {
            if (reached == stage) {
                ::kill(::getpid(), SIGKILL);
            }
        });
        return {};
    }
    if (verb == QLatin1String("countsteps")) {
        // The counter is made at first use and kept for later commands; Restart begins a new count
        // for the save that follows.
        if (!desk.steps) {
            desk.steps = std::make_unique<testsupport::KillPointsWithDiskSteps>();
        }
        desk.steps->Restart();
        desk.commitStep = 0;
        // The hook refers to the desk itself, so the desk must live as long as a save can still
        // call it.
        SetPictureSaveHook([&desk](PictureSaveStage reached) {
            if (reached == PictureSaveStage::AfterCommit && desk.steps) {
                // Notes how far the count had come when the commit was done. If that was step 7
                // and the save ended at 10, "steps" answers 10 and 7, which separates the steps
                // before the commit from those after it.
                desk.commitStep = desk.steps->Steps();
            }
        });
        return {};
    }
    if (verb == QLatin1String("steps")) {
        // All the steps counted, and those up to the end of the commit.
        return desk.steps ? QString::number(desk.steps->Steps()) + QLatin1Char('\t') + QString::number(desk.commitStep)
                          : QStringLiteral("0\t0");
    }
    // Works without an earlier "countsteps", since it makes the counter itself if need be. It does
    // not restart a count already running.
    if (verb == QLatin1String("killstep")) {
        if (!desk.steps) {
            desk.steps = std::make_unique<testsupport::KillPointsWithDiskSteps>();
        }
        desk.steps->KillAt(w.value(1).toLongLong());
        return {};
    }
    return QStringLiteral("!unknown command ") + verb;
}

// The program as its main sets it up and its start menu opens the work the desk does.
inline bool Start(const QString& program, const QString& appraiser)
{
    // In each branch the program's tables are installed before its start routine runs. An unknown
    // name returns false before any login or form is touched.
    if (program == QLatin1String("Velor")) {
        velor::InstallVelorTables();
        appshell::InitApplication();
        appshell::StartMainWindow();
    } else if (program == QLatin1String("Reports")) {
        reports::InstallReportsTables();
        reports::StartReportsMain();
    } else if (program == QLatin1String("Marvane")) {
        marvane::InstallMarvaneTables();
        customization::StartSetupProgram();
    } else {
        return false;
    }
    // The login list's OK, for the appraiser.
    curLogin = LoginRecord{};
    // The login is filled in directly, so no login form has to be answered. It is set after the
    // start routine and before frmIntro is opened, so the form comes up with the appraiser already
    // in place.
    curLogin.numLogin_Id = 1;
    curLogin.txtName = appraiser;
    appshell::GoToForm(QStringLiteral("frmIntro"), 0);
    // Velor goes one step further, from the start menu into appraising. If the button is not
    // found, the start counts as failed, since later commands would have no work form to act on.
    if (program == QLatin1String("Velor")) {
        auto* appraise = qobject_cast<QAbstractButton*>(Named(QStringLiteral("cmdAppraise")));
        if (appraise == nullptr) {
            return false;
        }
        appraise->click();
    }
    return true;
}

} // namespace desks::driver
