/*
 * Drives the steps for entering an item (its type, its general data and its photos) through the
 * actual forms, and checks what reaches the current item's record, the settings database and the
 * form stack. A test opens a step with GoToForm, sets controls and clicks buttons, then reads the
 * shared data in db and appshell. Next stores a step and pushes the following one; the last Next
 * closes them together. The shared data outlives a test, so the fixture resets it before each one
 * and puts hooks back afterwards. Message boxes take their answers from a queue, so an answer must
 * be queued before the click that asks.
 */
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/InputRoutines.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/spell/SpellSession.h"
#include "platform/system/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabOrder.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/FormChecks.h"
#include "tests/support/HeldLock.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"
#include "workflow/ButtonPictures.h"
#include "workflow/frmCertype.h"
#include "workflow/frmJPhotos.h"
#include "workflow/frmJewelry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::ui::MsgResult;
namespace db = appraisaldb;

// A form the tests do not drive: the bottom of the stack, an opener, the image dialog.
class StandInForm : public platform::ui::Form {
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    // Counts and does nothing else. Comparing the count before and after a click shows that the
    // form at the bottom came back exactly once, even when several forms above it closed together.
    void Activate() override { ++activations; }
    int activations = 0;
};

// Gives each test a program folder with both databases in it, a fixed clock, known settings and a
// stack that holds just frmBase. A test then changes the record or settings it needs before it
// opens a form, because the forms fill their controls from them on opening.
class ItemStepsTest : public testsupport::ProgramFolderTest {
protected:
    // Builds the surroundings from the bottom up: files and databases first, then the shared
    // records and settings, then the scripted answers and the form table, and last the stack,
    // which creates its first form through that table.
    void SetUp() override
    {
        // Dates such as 12/14/2026 and prices such as 1950.5 are compared as text, so the formats
        // are written here and not left to the machine. The file is opened without the Text flag,
        // so the line ends go out exactly as given.
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n");
        ini.close();
        // Both paths are global and could still point into the folder of an earlier test, so they
        // are emptied before SetDataFolder receives this one.
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        appshell::SetDataFolder(home.path());
        // The path in txtSettingsDbFile is not set in this method, so the data folder has to be
        // chosen before this call.
        settings::BuildSettingsDatabase(appshell::txtSettingsDbFile, testsupport::sourceDir() + "/data/settings");
        const QString dbPath = home.filePath(QStringLiteral("APPRAISE.MDB"));
        db::CreateAppraisalDatabase(dbPath);
        db::numActiveDb = 0;
        db::dbAppraise = platform::jet::Database::Open(dbPath);
        // The saved day prices carry the current date, so the clock stands still and the tests can
        // expect 12/14/2026 on whatever day they run.
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));

        db::curClient.numClient_ID = 0;
        db::ClearCurrentClient();
        db::curClient.txtFirst = QStringLiteral("Ada");
        db::curClient.txtLast = QStringLiteral("Lovelace");
        db::ClearCurrentJewelry();
        db::ClearPictureSelection();
        db::numJewelryCount = 0;
        // Starts at 0 so that -1 after a click shows that a step marked the item as changed, and a
        // remaining 0 shows that it did not.
        db::numDataChanged = 0;
        // With this prefix and no suffix, a counter at 41 gives the certificate number A-41.
        settings::txtCertNoPrefix = QStringLiteral("A-");
        settings::txtCertNoSuffix.clear();
        for (auto& extra : settings::lyoExtras) {
            extra.Printme = 0;
        }
        // Component 3 is the single one the layout ticks. A new item therefore opens with one
        // component chosen, and a test that clears this box is left with none.
        settings::lyoExtras[3].Printme = -1;
        settings::arrPurposeTitle.fill(QString());
        settings::arrPurposeExp.fill(QString());
        // Just type 0 has a renewal suggestion, so "12" in the expiration box shows that it came
        // from choosing that type. Another test adds "24" for type 4 in the same way.
        settings::arrPurposeExp[0] = QStringLiteral("12");
        settings::arrPrtLabels.clear();
        // Each label carries its own index, so a wrong lookup shows at once: entry 81, which the
        // test of several items reads, is "Label81 ".
        for (int i = 0; i < 90; ++i) {
            settings::arrPrtLabels << QStringLiteral("Label%1 ").arg(i);
        }
        // The position in this list is the number stored with the item: 1 is Brooch and 5 is Ring.
        // The tests rely on these positions, so a new entry belongs behind the ones they use.
        settings::arrJewelryTypes =
            QStringList{"Bracelet", "Brooch", "Earrings", "Gems", "Necklace", "Ring", "Watch", "other..."};
        settings::arrPhrases.fill(QString());
        // Ignoring each misspelling keeps a spell check from waiting for a person and leaves the
        // typed text as it was. The call returns the decider it replaces, which TearDown puts
        // back.
        previousDecider =
            appshell::SetSpellDecider([](platform::spell::SpellChecker&, const platform::spell::Misspelling&) {
                return platform::spell::SpellDecision::Ignore();
            });

        ui = std::make_unique<testsupport::ScriptedUi>();
        // These three names get a plain form that just counts. The name is captured by value
        // because the table calls the function later, when the loop variable is gone.
        for (const char* name : {"frmBase", "frmOpener", "frmIconDial"}) {
            const QString formName = QString::fromLatin1(name);
            table.add(formName, [formName] { return new StandInForm(formName); });
        }
        table.add(QStringLiteral("frmCertype"), [] { return new workflow::frmCertype; });
        table.add(QStringLiteral("frmJewelry"), [] { return new workflow::frmJewelry; });
        table.add(QStringLiteral("frmJPhotos"), [] { return new workflow::frmJPhotos; });
        // The factory must be in place before the first push, since the stack creates its forms by
        // name. frmBase takes entry 0, so a top of 0 later means that the steps above it have
        // closed.
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmBase"));
    }

    // Takes things down in the reverse sense: the stack is set up anew while the form table and
    // the databases still exist, and after that the factory, the table and the databases go.
    void TearDown() override
    {
        ui.reset();
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        table.clear();
        appshell::SetSpellDecider(previousDecider);
        settings::CloseSettingsDb();
        // The test that ends the program has already closed this database when it gets here, so
        // Close has to accept a second call.
        db::dbAppraise.Close();
        platform::system::ClearFixedNow();
    }

    // Needs at least one form on the stack. When it is empty, top is -1, which the cast would turn
    // into a huge index.
    QString topName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    // Gives null when the form on top is of another class, so a step that failed to open shows up
    // as a null pointer and not as a wrong form.
    template <class F> F* top() const { return dynamic_cast<F*>(appshell::TopForm()); }
    StandInForm* base() const { return dynamic_cast<StandInForm*>(appshell::StackedForm(0)); }

    // Opens a connection of its own to the settings file, so it returns what was really written
    // there and not what a form displays. The tests call it after a held lock on that file has
    // been released.
    QString marginField(const QString& column)
    {
        platform::jet::Database settingsDb = platform::jet::Database::Open(appshell::txtSettingsDbFile);
        platform::jet::Recordset rs = settingsDb.OpenRecordset(QStringLiteral("1Margin"));
        rs.FindFirst(QStringLiteral("Parameter_Id = 'Margin'"));
        return rs.Field(column).ToText();
    }

    // A small picture file in the program folder.
    QString picture(const QString& name) const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = home.filePath(name);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Makes a record whose picture number equals its id, so id 2 has picture number 2 and the file
    // photo2.png. Ids must start at 1, because a picture number of 0 marks a deleted photo.
    db::PhotoRecord Photo(int32_t id, const QString& desc) const
    {
        db::PhotoRecord photo;
        photo.numPhoto_Id = id;
        photo.numPicture = static_cast<int16_t>(id);
        photo.txtPicture = picture(QStringLiteral("photo%1.png").arg(id));
        photo.txtDesc = desc;
        return photo;
    }
    // Fills the stored list the way the photos step expects it: entry 0 is an unused blank and the
    // photos start at 1. A count of 3 gives an array of 4 entries, while numPhotoCount stays 3.
    void storeStoredPhotos(int count)
    {
        db::arrJewelryPhotos.assign(1, db::PhotoRecord{});
        for (int i = 1; i <= count; ++i) {
            db::arrJewelryPhotos.push_back(Photo(i, QStringLiteral("photo %1").arg(i)));
        }
        db::numPhotoCount = static_cast<int16_t>(count);
    }

    std::unique_ptr<testsupport::ScriptedUi> ui;
    appshell::FormTable table;
    appshell::SpellDecider previousDecider;
};

// Takes one new item from the type step through the general step to the photos, and checks after
// each Next that the choices are in the current record before the following form is used.
TEST_F(ItemStepsTest, NewItemGetsANewNumberAndTheChainEndsAtItsOpener)
{
    // The counter holds the number to be given next. Saved as 41, it is issued as A-41 when the
    // form opens and then reads 42.
    db::SaveCertificateCounter(41);
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->txtCertNo->text(), QStringLiteral("A-41"));
    EXPECT_EQ(db::GetNextCertificateNumber(0), 42) << "the counter advances when the number is issued";
    EXPECT_EQ(platform::ui::CheckValue(type->chkPrintedComponent[3]), 1) << "ticked from the layout";
    EXPECT_EQ(type->lblClient->text(), QStringLiteral("Ada Lovelace"));

    type->btnAppraisalType->option(0)->click();
    EXPECT_EQ(type->txtExpiration->text(), QStringLiteral("12"));
    type->cmdOK->click();
    ASSERT_EQ(topName(), QStringLiteral("frmJewelry"));
    EXPECT_EQ(db::curJewelry.numAppraisal_Type, 0);
    EXPECT_EQ(db::curJewelry.txtAppraisal_Type, QStringLiteral("Appraisal"));
    EXPECT_EQ(db::curJewelry.txtCertNo, QStringLiteral("A-41"));
    EXPECT_EQ(db::curJewelry.txtExpiration, QStringLiteral("12"));
    // A ticked box has the value 1 in the control but is stored as -1 in the record; an unticked
    // one is 0 in both.
    EXPECT_EQ(db::curJewelry.arrPrintedComponents[3], -1);
    EXPECT_EQ(db::curJewelry.arrPrintedComponents[0], 0);
    EXPECT_EQ(db::numDataChanged, -1);

    auto* jewelry = top<workflow::frmJewelry>();
    EXPECT_FALSE(jewelry->lblProcess_Mode[0]->isHidden());
    jewelry->pnlJewel[5]->click();
    jewelry->txtDesc->setPlainText(QStringLiteral("A gold ring"));
    jewelry->btnWorkflow->option(7)->click();
    jewelry->cmdOK->click();
    ASSERT_EQ(topName(), QStringLiteral("frmJPhotos"));
    EXPECT_EQ(db::curJewelry.numJewelry, 5);
    EXPECT_EQ(db::curJewelry.txtJewelry, QStringLiteral("Ring"));
    EXPECT_EQ(db::curJewelry.txtDesc, QStringLiteral("A gold ring"));
    EXPECT_EQ(db::curJewelry.numWorkflow, 7);
    EXPECT_EQ(db::curJewelry.txtWorkflow, QStringLiteral("Urgent"));

    auto* photos = top<workflow::frmJPhotos>();
    EXPECT_EQ(photos->txtTotalPhotos->text(), QStringLiteral("0"));
    // Band 0 holds no photo. It stays hidden, but its Add button is shown, as an empty list would
    // otherwise offer no way to add the first photo.
    EXPECT_TRUE(photos->fraPicture[0]->isHidden());
    EXPECT_FALSE(photos->cmdAdd[0]->isHidden());
    photos->cmdAdd[0]->click();
    ASSERT_EQ(topName(), QStringLiteral("frmIconDial"));
    const QString ring = picture(QStringLiteral("ring.png"));
    db::curPhoto.txtPicture = ring;
    db::curPhoto.txtDesc = QStringLiteral("Front");
    appshell::CloseFormOK();
    ASSERT_EQ(topName(), QStringLiteral("frmJPhotos"));
    EXPECT_EQ(photos->numRowCount, 1);
    EXPECT_EQ(photos->txtTotalPhotos->text(), QStringLiteral("1"));
    ASSERT_NE(photos->fraPicture[1], nullptr);
    EXPECT_FALSE(photos->fraPicture[1]->isHidden());
    EXPECT_EQ(photos->txtDesc[1]->toPlainText(), QStringLiteral("Front"));
    EXPECT_EQ(workflow::frmJPhotos::WindowHeightFor(2) - workflow::frmJPhotos::WindowHeightFor(1), 2400);

    // frmBase was already shown during setup, so the count is taken just before the click. Three
    // forms close, yet the form below them may be activated just once.
    const int before = base()->activations;
    photos->cmdOK->click();
    EXPECT_EQ(appshell::frmStack.top, 0) << "Next closes photos, general item and type steps";
    EXPECT_EQ(base()->activations, before + 1);
    EXPECT_EQ(appshell::numDialogOK, -1);
    ASSERT_EQ(db::numPhotoCount, 1);
    EXPECT_EQ(db::arrJewelryPhotos[1].txtPicture, ring);
    EXPECT_EQ(db::arrJewelryPhotos[1].txtDesc, QStringLiteral("Front"));
}

// Opens the type step on a stored item with a typed type, and follows its Cancel button in both
// cases: silent while nothing has changed, asking once something has.
TEST_F(ItemStepsTest, StoredOtherTypeLoadsKeepsItsNumberAndCancelAsksOnlyAfterAChange)
{
    db::curJewelry.numJewelry_ID = 12;
    db::curJewelry.numAppraisal_Type = workflow::frmCertype::kOtherType;
    db::curJewelry.txtAppraisal_Type = QStringLiteral("Trade-in Appraisal");
    db::curJewelry.txtCertNo = QStringLiteral("X-7");
    db::curJewelry.arrPrintedComponents = {-1, 0, 0, 0, 0};
    db::curJewelry.txtExpiration = QStringLiteral("6");
    // The item already has X-7, so the counter must still read 100 after the form has opened; 101
    // would mean that a number was used up for nothing.
    db::SaveCertificateCounter(100);

    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    EXPECT_EQ(type->numTypeIndex, workflow::frmCertype::kOtherType);
    EXPECT_FALSE(type->txtAppraisalType->isHidden());
    EXPECT_EQ(type->txtAppraisalType->text(), QStringLiteral("Trade-in Appraisal"));
    EXPECT_EQ(type->txtCertNo->text(), QStringLiteral("X-7"));
    EXPECT_EQ(type->txtExpiration->text(), QStringLiteral("6"));
    EXPECT_EQ(platform::ui::CheckValue(type->chkPrintedComponent[0]), 1);
    EXPECT_EQ(platform::ui::CheckValue(type->chkPrintedComponent[3]), 0);
    EXPECT_EQ(db::GetNextCertificateNumber(0), 100) << "no number issued for a typed appraisal";
    EXPECT_FALSE(type->CertypeChanged());

    type->cmdCancel->click(); // unchanged: no question
    EXPECT_EQ(appshell::frmStack.top, 0);
    EXPECT_EQ(appshell::numDialogOK, 0);

    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    type = top<workflow::frmCertype>();
    // Blanks alone count as no type name, so Next is refused with Typ2. The changed text stays in
    // the box, which is why the Cancel that follows has something to ask about.
    type->txtAppraisalType->setText(QStringLiteral("   "));
    ui->messages.answer(MsgResult::OK);
    type->cmdOK->click();
    EXPECT_TRUE(ui->messages.last().request.text.contains(QStringLiteral("Typ2")));
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));

    ui->messages.answer(MsgResult::No);
    type->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmCertype")) << "No keeps the changes";
    // Yes drops the change: the steps close, and the record still has the name it had before,
    // because the refused Next stored nothing.
    ui->messages.answer(MsgResult::Yes);
    type->cmdCancel->click();
    EXPECT_EQ(appshell::frmStack.top, 0);
    EXPECT_EQ(db::curJewelry.txtAppraisal_Type, QStringLiteral("Trade-in Appraisal"));
}

// Mends one entry at a time, so each click on Next gets as far as the following check. The order
// is type, renewal, components, certificate number, and then the questions for an estate.
TEST_F(ItemStepsTest, ValidationOfTheTypeStepInItsOrder)
{
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    // Expects Next to be refused with one message that contains the given key, and the type step
    // to remain on top. Each call uses up one queued answer.
    const auto nextWarns = [&](const char* key) {
        ui->messages.answer(MsgResult::OK);
        type->cmdOK->click();
        EXPECT_TRUE(ui->messages.last().request.text.contains(QString::fromLatin1(key)))
            << key << ": " << ui->messages.last().request.text.toStdString();
        EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    };
    // A double click leaves no type and an empty renewal box.
    QAbstractButton* first = type->btnAppraisalType->option(0);
    first->click();
    // The event is sent straight to the button and handled before sendEvent returns, so the checks
    // can follow at once and the event may live on the stack.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(first, &dbl);
    EXPECT_EQ(type->numTypeIndex, -1);
    EXPECT_TRUE(type->txtExpiration->text().isEmpty());
    nextWarns("Typ1");

    type->btnAppraisalType->option(1)->click();
    // Two zeros are refused, but an empty box is allowed: after it is cleared, the next refusal is
    // already about the components.
    type->txtExpiration->setText(QStringLiteral("00"));
    nextWarns("Exp1");
    type->txtExpiration->clear();
    platform::ui::SetCheckValue(type->chkPrintedComponent[3], 0);
    nextWarns("Prt1");
    platform::ui::SetCheckValue(type->chkPrintedComponent[4], 1); // the hidden mini certificate counts
    type->txtCertNo->setText(QStringLiteral(" "));
    nextWarns("Crt2");
    type->txtCertNo->setText(QStringLiteral("A-9"));

    // Estate: each empty identification line asks; No stays.
    type->btnAppraisalType->option(workflow::frmCertype::kEstateType)->click();
    EXPECT_TRUE(type->lblDisclaimer[0]->isHidden());
    EXPECT_FALSE(type->lblExecutor->isHidden());
    // Yes goes on to the next empty line and No stops there. The count of 6 is the four warnings
    // above plus these two questions. With Yes to all three lines, Next gets through.
    ui->messages.answerAll({MsgResult::Yes, MsgResult::No});
    type->cmdOK->click();
    EXPECT_EQ(ui->messages.count(), 6u);
    EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    ui->messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
    type->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmJewelry"));
    EXPECT_EQ(db::curJewelry.arrPrintedComponents[4], -1);
}

// The components take Tab in the order they stand: Cover Letter, Limiting Conditions, Certificate, Appendix.
TEST_F(ItemStepsTest, TheComponentsTakeTabInTheOrderTheyStand)
{
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    type->chkPrintedComponent[0]->setFocus();
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        // Keys go to the focus widget that the window remembers, so the test does not depend on
        // the window being the active one on the desktop.
        testsupport::PressKey(type->window()->focusWidget(), Qt::Key_Tab);
        visited << type->window()->focusWidget()->objectName();
    }
    // The order follows the places on the form and not the indexes: the Certificate is component 3
    // and stands before the Appendix, which is 2. The three Tabs therefore end on 2, and Shift+Tab
    // goes back to 3.
    EXPECT_EQ(visited, QStringList({"chkPrintedComponent_1", "chkPrintedComponent_3", "chkPrintedComponent_2"}));
    testsupport::PressKey(type->window()->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(type->window()->focusWidget(), type->chkPrintedComponent[3]);
}

// Tab enters the types at the stored one; an arrow to the type under it and Space choose that type, with
// its renewal suggestion, as a click does.
TEST_F(ItemStepsTest, TheTypesTakeTheArrowKeysAndSpace)
{
    settings::arrPurposeExp[4] = QStringLiteral("24");
    db::curJewelry.numAppraisal_Type = 3;
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    const QList<QWidget*> stops = platform::ui::TabStops(type);
    const qsizetype at = stops.indexOf(type->btnAppraisalType->option(3));
    ASSERT_GE(at, 0);
    ASSERT_GE(stops.size(), 2);
    // Adding the size before taking the remainder keeps the index from going negative. With 10
    // stops and the type at index 0, (0 + 10 - 1) % 10 gives 9, the last stop, from which Tab
    // wraps round to the first.
    stops.at((at + stops.size() - 1) % stops.size())->setFocus(); // the stop before the types
    testsupport::PressKey(type->window()->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(type->window()->focusWidget(), type->btnAppraisalType->option(3));
    testsupport::PressKey(type->window()->focusWidget(), Qt::Key_Down);
    testsupport::PressKey(type->window()->focusWidget(), Qt::Key_Space);
    EXPECT_EQ(type->window()->focusWidget(), type->btnAppraisalType->option(4));
    EXPECT_EQ(type->btnAppraisalType->chosen(), 4);
    EXPECT_EQ(type->numTypeIndex, 4);
    EXPECT_EQ(type->txtExpiration->text(), QStringLiteral("24"));
}

// The jewelry types are one choice: the step opened again on a stored type, Tab from the control before
// them and the focus set on another type from elsewhere all land on the chosen type, where Space changes
// nothing; a click on another type chooses it.
TEST_F(ItemStepsTest, TheFocusEntersTheJewelryTypesAtTheChosenOne)
{
    db::curJewelry.numJewelry_ID = 12;
    db::curJewelry.numJewelry = 1; // "Brooch"
    appshell::GoToForm(QStringLiteral("frmJewelry"), 0);
    auto* jewelry = top<workflow::frmJewelry>();
    ASSERT_NE(jewelry, nullptr);
    QApplication::setActiveWindow(jewelry->window()); // as a window system activates it
    auto* brooch = jewelry->findChild<QAbstractButton*>(QStringLiteral("pnlJewel_1"));
    auto* bracelet = jewelry->findChild<QAbstractButton*>(QStringLiteral("pnlJewel_0"));
    ASSERT_TRUE(brooch && bracelet);
    // Asks the window again on each call, because the focus moves between the checks.
    const auto focus = [jewelry] { return jewelry->window()->focusWidget(); };
    int roads = 0;

    EXPECT_EQ(focus(), brooch) << "the step opened again";
    ++roads;
    testsupport::PressKey(focus(), Qt::Key_Space);
    EXPECT_EQ(jewelry->numJewelIndex, 1);

    auto* code = jewelry->findChild<QWidget*>(QStringLiteral("txtJewelry_Code"));
    ASSERT_NE(code, nullptr);
    const QList<QWidget*> stops = platform::ui::TabStops(jewelry);
    const qsizetype at = stops.indexOf(brooch);
    ASSERT_GE(at, 0);
    stops.at((at + stops.size() - 1) % stops.size())->setFocus(Qt::OtherFocusReason);
    testsupport::PressKey(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), brooch);
    ++roads;

    // The focus first moves away to the code box. Otherwise it would already be on the brooch, and
    // the check could not show that setting it on the bracelet was redirected.
    code->setFocus(Qt::OtherFocusReason);
    bracelet->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(focus(), brooch);
    ++roads;
    testsupport::PressKey(focus(), Qt::Key_Space);
    EXPECT_EQ(jewelry->numJewelIndex, 1);
    EXPECT_EQ(roads, 3);

    testsupport::MouseClick(bracelet);
    EXPECT_EQ(focus(), bracelet);
    EXPECT_EQ(jewelry->numJewelIndex, 0);
}

// Follows the day prices out to the settings file and back: saved from one item, kept although
// that item is cancelled, and then offered to another item that has an older price.
TEST_F(ItemStepsTest, DayPricesAreWrittenToTheSettingsAndFetchedBack)
{
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    type->txtTodayGold->setText(QStringLiteral("1950.5"));
    type->txtTodayPlatinum->setText(QStringLiteral("980"));
    type->txtTodaySilver->setText(QStringLiteral("23.1"));
    ui->messages.answer(MsgResult::Yes);
    type->cmdSaveTodays->click();
    EXPECT_EQ(marginField(QStringLiteral("Today_Gold")), QStringLiteral("1950.5"));
    EXPECT_EQ(marginField(QStringLiteral("Today_Silver")), QStringLiteral("23.1"));
    EXPECT_EQ(marginField(QStringLiteral("Today_Date")), QStringLiteral("12/14/2026"));

    ui->messages.answer(MsgResult::Yes); // discard the changes: the settings keep the prices
    type->cmdCancel->click();
    EXPECT_EQ(marginField(QStringLiteral("Today_Platinum")), QStringLiteral("980"));

    db::curJewelry.numAppraisal_Type = 0;
    // The item's own price of 1800 differs from the 1950.5 in the settings, so the test can tell
    // which of the two a box shows before and after the prices are assigned.
    db::curJewelry.txtToday_Gold = QStringLiteral("1800");
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    type = top<workflow::frmCertype>();
    EXPECT_EQ(type->txtPMTodayGold->text(), QStringLiteral("1950.5"));
    EXPECT_EQ(type->lblPMTodayDate->text(), QStringLiteral("12/14/2026"));
    EXPECT_FALSE(type->lblTodayGold->isHidden()) << "a stored price may be out of date";
    type->cmdAssignTodays->click();
    EXPECT_EQ(type->txtTodayGold->text(), QStringLiteral("1950.5"));
    EXPECT_EQ(type->lblTodayGold->text(), QStringLiteral("Updated"));
}

// Day prices the settings refused (another program holds them) are not shown as the settings' own; the
// typed prices stay for the next try.
TEST_F(ItemStepsTest, DayPricesTheSettingsRefusedAreNotShownAsSaved)
{
    appshell::GoToForm(QStringLiteral("frmCertype"), 0);
    auto* type = top<workflow::frmCertype>();
    type->txtTodayGold->setText(QStringLiteral("1950.5"));
    ui->messages.answer(MsgResult::Yes);
    type->cmdSaveTodays->click();
    ASSERT_EQ(marginField(QStringLiteral("Today_Gold")), QStringLiteral("1950.5"));

    // The clock moves on a day so that the date tells a refused save from a successful one: the
    // label must stay at 12/14 while the file is held, and the settings get 12/15 once the save
    // works.
    platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    type->txtTodayGold->setText(QStringLiteral("2100"));
    // A short wait makes the refusal come quickly. The setting is not tied to this form or test,
    // so it is raised again after the block.
    platform::jet::SetLockWaitMilliseconds(50);
    {
        // The lock lasts until the end of this block, so the checks and the second try below run
        // with the file free again.
        testsupport::HeldLock other(appshell::txtSettingsDbFile);
        ASSERT_TRUE(other.held());
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK}); // the question, "DB60"
        // False is expected here, unlike in the certificate number test, where the form carries on
        // after the same message and the result is true.
        EXPECT_FALSE(appshell::RunReportingEngineErrors([&] { type->cmdSaveTodays->click(); }));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
    // No answer left over means that both messages appeared: the question before saving and the
    // report of the refusal.
    EXPECT_EQ(ui->messages.pendingAnswers(), 0u);
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("DB60")));
    EXPECT_EQ(type->txtPMTodayGold->text(), QStringLiteral("1950.5"));
    EXPECT_EQ(type->lblPMTodayDate->text(), QStringLiteral("12/14/2026"));
    EXPECT_EQ(type->txtTodayGold->text(), QStringLiteral("2100"));
    EXPECT_EQ(marginField(QStringLiteral("Today_Gold")), QStringLiteral("1950.5"));

    ui->messages.answer(MsgResult::Yes);
    type->cmdSaveTodays->click();
    EXPECT_EQ(type->txtPMTodayGold->text(), QStringLiteral("2100"));
    EXPECT_EQ(marginField(QStringLiteral("Today_Gold")), QStringLiteral("2100"));
    EXPECT_EQ(marginField(QStringLiteral("Today_Date")), QStringLiteral("12/15/2026"));
}

// With two items counted, the type step applies to several items at once. It issues no certificate
// number, and Next stores the choices and closes the step together with its opener, without going
// on to the general step.
TEST_F(ItemStepsTest, MultiItemModeStoresTheChoicesAndGoesStraightBack)
{
    db::SaveCertificateCounter(5);
    db::numJewelryCount = 2;
    // The layout now ticks component 0 as well as 3, so its -1 in the record at the end comes from
    // the layout and not from a click.
    settings::lyoExtras[0].Printme = -1;
    appshell::GoToForm(QStringLiteral("frmOpener"), 0);
    appshell::GoToForm(QStringLiteral("frmCertype"), 7); // a continuation code the stack must skip
    auto* type = top<workflow::frmCertype>();
    EXPECT_EQ(type->txtCertNo->text(), settings::arrPrtLabels[81]);
    EXPECT_FALSE(type->fraAssign->isEnabled());
    EXPECT_TRUE(type->fraReference->isHidden());
    EXPECT_EQ(type->numTypeIndex, -1);
    EXPECT_EQ(db::GetNextCertificateNumber(0), 5);

    type->btnAppraisalType->option(3)->click();
    const int before = base()->activations;
    type->cmdOK->click();
    EXPECT_EQ(appshell::frmStack.top, 0) << "the opener closes too";
    EXPECT_EQ(base()->activations, before + 1);
    EXPECT_EQ(appshell::numDialogOK, -1);
    EXPECT_EQ(db::curJewelry.numAppraisal_Type, 3);
    EXPECT_EQ(db::curJewelry.arrPrintedComponents[0], -1);
    // The choices reach the record, but the current item is not marked as changed, unlike after
    // Next for a single item.
    EXPECT_EQ(db::numDataChanged, 0);
}

// Takes the general step through its refusals in order: no type, an empty typed type, no
// description, and an empty typed workflow. In between it checks how phrases are inserted.
TEST_F(ItemStepsTest, GeneralItemValidationAndPhrases)
{
    db::curJewelry.numAppraisal_Type = 0;
    // A phrase between hyphens is a heading. Slot 1 stays empty and is left out of the list, so
    // the two phrases make two rows, and the one in slot 2 stands in row 1.
    settings::arrPhrases[0] = QStringLiteral("-Metals-");
    settings::arrPhrases[2] = QStringLiteral("yellow gold");
    appshell::GoToForm(QStringLiteral("frmJewelry"), 0);
    auto* jewelry = top<workflow::frmJewelry>();
    ASSERT_EQ(jewelry->lstInsert->count(), 2);
    const auto nextWarns = [&](const char* key) {
        ui->messages.answer(MsgResult::OK);
        jewelry->cmdOK->click();
        EXPECT_TRUE(ui->messages.last().request.text.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(topName(), QStringLiteral("frmJewelry"));
    };
    nextWarns("Jwl1");
    jewelry->pnlJewel[workflow::frmJewelry::kOtherType]->click();
    EXPECT_FALSE(jewelry->txtJewel->isHidden());
    jewelry->txtJewel->setEditText(QString());
    nextWarns("Jwl3");
    jewelry->txtJewel->setEditText(QStringLiteral("Pendant"));
    nextWarns("Jwl2");

    jewelry->lstInsert->setCurrentRow(0);
    jewelry->cmdInsert->click();
    EXPECT_TRUE(jewelry->txtDesc->toPlainText().isEmpty()) << "headings are not inserted";
    jewelry->lstInsert->setCurrentRow(1);
    jewelry->cmdInsert->click();
    EXPECT_EQ(jewelry->txtDesc->toPlainText(), QStringLiteral("yellow gold"));

    jewelry->btnWorkflow->option(workflow::frmJewelry::kOtherWorkflow)->click();
    nextWarns("Wfl2");
    jewelry->txtWorkflow->setText(QStringLiteral("Engrave"));
    jewelry->cmdOK->click();
    ASSERT_EQ(topName(), QStringLiteral("frmJPhotos"));
    EXPECT_EQ(db::curJewelry.numJewelry, workflow::frmJewelry::kOtherType);
    EXPECT_EQ(db::curJewelry.txtJewelry, QStringLiteral("Pendant"));
    EXPECT_EQ(db::curJewelry.txtWorkflow, QStringLiteral("Engrave"));
    EXPECT_EQ(db::numDataChanged, -1);

    // Cancel of the photos shows this step again as it was; unchanged, Cancel asks nothing.
    top<workflow::frmJPhotos>()->cmdCancel->click();
    ASSERT_EQ(topName(), QStringLiteral("frmJewelry"));
    // The form stayed loaded under the photos, so the earlier pointer still holds. Next stored its
    // entries, and they now count as the unchanged state, although the form was opened empty.
    EXPECT_FALSE(jewelry->JewelryFormChanged());
    jewelry->cmdCancel->click();
    EXPECT_EQ(appshell::frmStack.top, 0);
}

// The photos form edits its own rows in arrPhotoRows, and the stored list changes when Next is
// clicked. Each edit is therefore checked in the rows first and in the stored list at the end.
TEST_F(ItemStepsTest, PhotosAreUpdatedDeletedAndUndeletedOnAPrivateList)
{
    storeStoredPhotos(3);
    db::curJewelry.numJewelry_ID = 4;
    appshell::GoToForm(QStringLiteral("frmJPhotos"), 0);
    auto* photos = top<workflow::frmJPhotos>();
    EXPECT_EQ(photos->numRowCount, 3);
    EXPECT_FALSE(photos->lblProcess_Mode[1]->isHidden());
    EXPECT_EQ(photos->txtDesc[2]->toPlainText(), QStringLiteral("photo 2"));

    // Add, then cancel the dialog: no band.
    photos->cmdAdd[3]->click();
    // The shared photo record is altered before the dialog is cancelled, and still no row may
    // appear.
    db::curPhoto.numPicture = -1;
    appshell::CloseFormCancel();
    EXPECT_EQ(photos->numRowCount, 3);
    EXPECT_FALSE(photos->fraPicture.contains(4));

    // Update band 2 only.
    photos->cmdSelect[2]->click();
    EXPECT_EQ(db::curPhoto.txtDesc, QStringLiteral("photo 2"));
    db::curPhoto.txtDesc = QStringLiteral("clasp");
    appshell::CloseFormOK();
    EXPECT_EQ(photos->arrPhotoRows[2].txtDesc, QStringLiteral("clasp"));
    EXPECT_EQ(photos->txtTotalPhotos->text(), QStringLiteral("3"));
    EXPECT_EQ(db::arrJewelryPhotos[2].txtDesc, QStringLiteral("photo 2")) << "stored only on Next";

    // Delete asks; No keeps the band.
    ui->messages.answer(MsgResult::No);
    photos->cmdDelete[1]->click();
    EXPECT_EQ(photos->arrPhotoRows[1].numPicture, 1);
    ui->messages.answer(MsgResult::Yes);
    photos->cmdDelete[1]->click();
    // Deleting sets the picture number to 0 but keeps the row and its place, so Undelete can bring
    // the number 1 back. The two buttons take turns being visible.
    EXPECT_EQ(photos->arrPhotoRows[1].numPicture, 0);
    EXPECT_FALSE(photos->cmdUnDel[1]->isHidden());
    EXPECT_TRUE(photos->cmdDelete[1]->isHidden());
    photos->cmdUnDel[1]->click();
    EXPECT_EQ(photos->arrPhotoRows[1].numPicture, 1);
    EXPECT_TRUE(photos->cmdUnDel[1]->isHidden());

    ui->messages.answer(MsgResult::Yes);
    // Next leaves out deleted rows: of three photos, 1 and 2 remain. The count becomes 2 and the
    // array has 3 entries, because entry 0 stays blank.
    photos->cmdDelete[3]->click();
    photos->cmdOK->click();
    EXPECT_EQ(appshell::frmStack.top, 0);
    EXPECT_EQ(db::numDataChanged, -1);
    ASSERT_EQ(db::numPhotoCount, 2);
    ASSERT_EQ(db::arrJewelryPhotos.size(), 3u);
    EXPECT_EQ(db::arrJewelryPhotos[1].txtDesc, QStringLiteral("photo 1"));
    EXPECT_EQ(db::arrJewelryPhotos[2].txtDesc, QStringLiteral("clasp"));
}

TEST_F(ItemStepsTest, TypeButtonsShowTheirOwnPicturesAndNoneWhenTheFileIsMissing)
{
    // Renders the icon at 32 by 32 in a fixed pixel format. QImage compares size as well as
    // pixels, so the picture file has to have the same size, and it is converted to the same
    // format below.
    auto shown = [](const QToolButton* button) {
        return button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    {
        workflow::frmJewelry bare; // no BMPS folder at all
        for (int i = 0; i < workflow::frmJewelry::kTypeButtonCount; ++i) {
            EXPECT_TRUE(bare.pnlJewel[i]->icon().isNull()) << i;
        }
    }
    QList<QImage> pictures;
    for (const char* name : workflow::kTypeButtonPictureFiles) {
        ASSERT_TRUE(home.installShipped(QStringLiteral("BMPS/") + QString::fromLatin1(name))) << name;
    }
    // A new form is built once the picture files are in place; the one above was built and
    // destroyed without them.
    workflow::frmJewelry form;
    // The loop stops before the typed type, which has no picture. Collecting the images shows that
    // no two buttons share one, which comparing each with its own file would not reveal.
    for (int i = 0; i < workflow::frmJewelry::kOtherType; ++i) {
        const QString file =
            home.filePath(QStringLiteral("BMPS/") +
                          QString::fromLatin1(workflow::kTypeButtonPictureFiles[static_cast<std::size_t>(i)]));
        EXPECT_EQ(shown(form.pnlJewel[i]), QImage(file).convertToFormat(QImage::Format_ARGB32)) << i;
        EXPECT_FALSE(pictures.contains(shown(form.pnlJewel[i]))) << i;
        pictures << shown(form.pnlJewel[i]);
    }
    EXPECT_TRUE(form.pnlJewel[workflow::frmJewelry::kOtherType]->icon().isNull()) << "the typed type has none";
}

TEST_F(ItemStepsTest, PhotosWindowOpensAtTheTopOfTheMainWindowAndStaysThere)
{
    // Inside the main window the stack centres every form it shows.
    std::unique_ptr<appshell::frmMDIMain> main(appshell::CreateMDIMain());
    // The main window has to be up before the step opens, since the position under test is the one
    // inside it. One photo keeps the step lower than the main window.
    main->Show();
    storeStoredPhotos(1);
    appshell::GoToForm(QStringLiteral("frmJPhotos"), 0);
    auto* photos = top<workflow::frmJPhotos>();
    ASSERT_NE(photos, nullptr);
    ASSERT_LT(photos->Height(), main->ScaleHeight()) << "room to centre it, so a centred window would show";
    EXPECT_EQ(photos->Left(), 0);
    EXPECT_EQ(photos->Top(), 0);

    // A photo added does not move it.
    photos->cmdAdd[1]->click();
    ASSERT_EQ(topName(), QStringLiteral("frmIconDial"));
    db::curPhoto.txtPicture = picture(QStringLiteral("clasp.png"));
    appshell::CloseFormOK();
    ASSERT_EQ(topName(), QStringLiteral("frmJPhotos"));
    EXPECT_EQ(photos->numRowCount, 2);
    EXPECT_EQ(photos->Left(), 0);
    EXPECT_EQ(photos->Top(), 0);
}

TEST_F(ItemStepsTest, DeleteThenUndeleteIsNoChangeAndTheCloseBoxAsks)
{
    storeStoredPhotos(2);
    appshell::GoToForm(QStringLiteral("frmJPhotos"), 0);
    auto* photos = top<workflow::frmJPhotos>();
    ui->messages.answer(MsgResult::Yes);
    photos->cmdDelete[2]->click();
    EXPECT_TRUE(photos->PhotosChanged());
    photos->cmdUnDel[2]->click();
    EXPECT_FALSE(photos->PhotosChanged());

    // The close box asks although nothing has changed, because it would end the whole program and
    // not just this step. After No the form must still be loaded.
    ui->messages.answer(MsgResult::No);
    photos->close();
    EXPECT_TRUE(photos->isLoaded());
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("3"))));

    photos->cmdCancel->click(); // unchanged: no question
    EXPECT_EQ(appshell::frmStack.top, 0);
    EXPECT_EQ(db::numDataChanged, 0);
    EXPECT_EQ(db::numPhotoCount, 2);
}

} // namespace

// Answers Yes to the close box and checks the order of the end: the forms unload, the databases
// close, and then the program ends. Two callbacks stand in for the last two, so the test process
// itself goes on.
TEST_F(ItemStepsTest, CloseBoxYesEndsTheProgramThroughTheShell)
{
    storeStoredPhotos(1);
    appshell::GoToForm(QStringLiteral("frmJPhotos"), 0);
    auto* photos = top<workflow::frmJPhotos>();
    // Taken now, because the stack is empty after the close and no longer leads to this form.
    StandInForm* bottom = base();
    ASSERT_NE(bottom, nullptr);
    int ended = 0;
    int closed = 0;
    appshell::SetProgramEnd([&] {
        ++ended;
        EXPECT_EQ(closed, 1) << "the databases close before the end";
    });
    appshell::SetCloseDatabases([&] {
        ++closed;
        EXPECT_EQ(appshell::frmStack.top, -1) << "the forms unload first";
        db::dbAppraise.Close();
    });
    ui->messages.answer(MsgResult::Yes);
    photos->close();
    // The callbacks refer to local variables of this test, so they must be removed before it
    // returns.
    appshell::SetProgramEnd({});
    appshell::SetCloseDatabases({});

    EXPECT_EQ(ended, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(appshell::frmStack.top, -1);
    EXPECT_FALSE(photos->isLoaded());
    EXPECT_FALSE(bottom->isLoaded()) << "the whole stack unloads, not only the window closed";
    EXPECT_EQ(ui->messages.count(), 1u) << "one question, none from the forms that unload";
    EXPECT_FALSE(appshell::ProgramEnding());
}

// Another program holds the appraisal file: the type step opens without a number and says so,
// "Assign" says so again and keeps the box; once the file is free the counter's number comes.
TEST_F(ItemStepsTest, CertificateNumberWhileAnotherProgramHoldsTheFile)
{
    db::SaveCertificateCounter(41);
    const QString dbPath = db::dbAppraise.Path();
    db::dbAppraise.Close();
    // The wait is shortened while the database is closed, so the connection used below is opened
    // with the short wait already in force.
    platform::jet::SetLockWaitMilliseconds(50);
    db::dbAppraise = platform::jet::Database::Open(dbPath);
    // Declared outside the block because the same form is used again after the lock is gone.
    workflow::frmCertype* type = nullptr;
    {
        testsupport::HeldLock other(dbPath);
        ASSERT_TRUE(other.held());
        ui->messages.answer(MsgResult::OK); // "DB60"
        EXPECT_TRUE(appshell::RunReportingEngineErrors([] { appshell::GoToForm(QStringLiteral("frmCertype"), 0); }));
        type = top<workflow::frmCertype>();
        ASSERT_NE(type, nullptr);
        // The text before the first carriage return is the message's key, so the whole first line
        // is compared and not just searched for.
        EXPECT_EQ(ui->messages.last().request.text.section(QChar(13), 0, 0), QStringLiteral("DB60"));
        EXPECT_TRUE(type->txtCertNo->text().isEmpty());

        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK}); // label "31", "DB60"
        EXPECT_TRUE(appshell::RunReportingEngineErrors([&] { type->cmdAssignNewCertificate->click(); }));
        EXPECT_EQ(ui->messages.last().request.text.section(QChar(13), 0, 0), QStringLiteral("DB60"));
        EXPECT_TRUE(type->txtCertNo->text().isEmpty());
        EXPECT_EQ(topName(), QStringLiteral("frmCertype"));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
    ui->messages.answer(MsgResult::Yes);
    type->cmdAssignNewCertificate->click();
    EXPECT_EQ(type->txtCertNo->text(), QStringLiteral("A-41"));
    // The two failed tries used up no number: the first one issued is still 41, and the counter
    // moves on by one to 42.
    EXPECT_EQ(db::GetNextCertificateNumber(0), 42);
}
