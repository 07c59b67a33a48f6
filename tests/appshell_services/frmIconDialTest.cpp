/*
 * Drives the picture selection form through its real widgets, with message boxes and file dialogs
 * answered by scripts. The fixture places the form on the form stack above a parent, and a test
 * fills curPhoto, opens the form and clicks or types. The outcome is read from curPhoto,
 * numDialogOK, the form stack and the number of messages shown. Answers are queued before the
 * click that needs them, because the question comes up while the click is still being handled.
 */
#include "ServiceFixture.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/frmIconDial.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellSession.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "tests/support/RealFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadialGradient>

#include <memory>

#include <sys/stat.h>

using namespace appshell;
using appraisaldb::curPhoto;
using platform::spell::SpellDecision;
using platform::ui::MsgResult;

namespace {

class frmIconDialTest : public servicetest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        parent = std::make_unique<platform::ui::Form>(QStringLiteral("frmParent"));
        dial = std::make_unique<frmIconDial>();
        // The form stack asks this factory for forms by name. It hands out plain pointers to forms
        // that the fixture owns, and null for other names.
        previousFactory = SetFormFactory([this](const QString& name) -> platform::ui::Form* {
            if (name == QLatin1String("frmParent")) {
                return parent.get();
            }
            return name == frmIconDial::kFormName ? dial.get() : nullptr;
        });
        InitFormStack();
        // The parent takes index 0 of the stack, so the form under test opens at index 1, which
        // isOpen checks.
        PushAndShowForm(QStringLiteral("frmParent"));
        curPhoto = appraisaldb::PhotoRecord{};
        curPhoto.numPicture = 1;
        curPhoto.txtDesc = QStringLiteral("Ring, front view");
        curPhoto.txtHiddenNotes = QStringLiteral("Taken at intake");
    }
    void TearDown() override
    {
        // The forms are closed while the factory and both form objects still exist, and destroyed
        // after that. The spell decider is emptied because it may hold references to local
        // variables of the finished test.
        CloseAllForms();
        SetFormFactory(previousFactory);
        SetSpellDecider({});
        CloseSpellChecker();
        dial.reset();
        parent.reset();
        ServiceTest::TearDown();
    }

    void open() { GoToForm(frmIconDial::kFormName, 0); }
    bool isOpen() const { return frmStack.top == 1 && TopForm() == dial.get(); }
    // The event goes straight to the given widget and is handled before this returns, whichever
    // widget has the focus. Keys other than Esc carry a carriage return as their text, as an Enter
    // key does.
    static void press(QWidget* target, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Escape ? QString() : QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
    void focus(QWidget* widget)
    {
        // A widget gets the keyboard focus only in an active window, so the window is activated
        // first. Processing the events lets the form react to the change before the test goes on.
        dial->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<platform::ui::Form> parent;
    std::unique_ptr<frmIconDial> dial;
    FormFactory previousFactory;
};

TEST_F(frmIconDialTest, NextWithoutChangesAsksNothing)
{
    platform::ui::ScriptedMessages messages;
    // At 300000 bytes this file is above the size that raises a question, yet Next asks nothing,
    // because the picture was already part of the photo and nothing has changed.
    curPhoto.txtPicture = writePicture(QStringLiteral("big.png"), 300, 200, 300000);
    open();
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(dial->lblPicture->text(), curPhoto.txtPicture);
    // The folder follows the current picture; with no picture set it is the root folder, as the
    // next test shows.
    EXPECT_EQ(PictureFolder(), home.path());
    EXPECT_FALSE(dial->imgStretched->pixmap().isNull()); // the preview shows at once
    EXPECT_EQ(dial->txtDesc->toPlainText(), QStringLiteral("Ring, front view"));
    EXPECT_FALSE(dial->Changed());

    const appraisaldb::PhotoRecord before = curPhoto;
    dial->cmdOk->click();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_FALSE(isOpen());
    // -1 reports that the form was left with Next, and 0 that it was cancelled.
    EXPECT_EQ(numDialogOK, -1);
    EXPECT_EQ(curPhoto.numPicture, before.numPicture);
    EXPECT_EQ(curPhoto.txtPicture, before.txtPicture);
    EXPECT_EQ(curPhoto.txtDesc, before.txtDesc);
}

TEST_F(frmIconDialTest, SizeQuestionOnlyAboveTheLimit)
{
    platform::ui::ScriptedMessages messages;
    platform::ui::ScriptedDialogs dialogs;
    open();
    EXPECT_EQ(PictureFolder(), QDir::rootPath());

    // The limit is inclusive: 250000 bytes pass without a question, while 250001 bytes below bring
    // one up.
    dialogs.answerPath(writePicture(QStringLiteral("limit.png"), 50, 50, 250000));
    dial->cmdPicture->click();
    EXPECT_EQ(dialogs.last().request.filter, kPictureFilter);
    EXPECT_TRUE(dial->Changed());
    EXPECT_TRUE(dial->Validate());
    EXPECT_EQ(messages.count(), 0u);

    const QString large = writePicture(QStringLiteral("large.png"), 50, 50, 250001);
    dialogs.answerPath(large);
    dial->cmdPicture->click();
    messages.answer(MsgResult::No);
    dial->cmdOk->click();
    ASSERT_EQ(messages.count(), 1u);
    // The question ends with the file size in bytes, after an empty line.
    EXPECT_EQ(messages.last().request.text,
              QuestionText(GetLabelText(QStringLiteral("Spc3")) + QStringLiteral("\r\n\r\n250001")));
    // Answering No keeps the form open, so the user can choose another file. Yes accepts the large
    // one and stores its path in curPhoto.
    EXPECT_TRUE(isOpen());

    messages.answer(MsgResult::Yes);
    dial->cmdOk->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(curPhoto.txtPicture, large);
    EXPECT_EQ(curPhoto.numPicture, 1);

    // A cancelled file dialog keeps the chosen file.
    open();
    dialogs.cancel();
    dial->cmdPicture->click();
    EXPECT_EQ(dial->lblPicture->text(), large);
}

// Qt's own open dialog takes only a picture that is there; the one taken is shown and becomes the photo's.
TEST_F(frmIconDialTest, ThePictureTypedIntoTheRealDialogIsTheOneTaken)
{
    platform::ui::ScriptedMessages messages;
    platform::ui::ScriptedDialogs dialogs;
    open();
    // The file must exist before the dialog opens, since the second half expects it to be
    // accepted.
    const QString ring = writePicture(QStringLiteral("ring.jpg"), 80, 60, 0, "JPG");
    {
        // The first helper enters a file that doesn't exist: the dialog refuses it and the label
        // stays empty. The block ends this helper before the second one takes over the same
        // scripted dialogs.
        const testsupport::RealFileDialog user(dialogs, home.filePath(QStringLiteral("missing.jpg")));
        dial->cmdPicture->click();
        EXPECT_TRUE(user.seen().refused);
        EXPECT_EQ(user.seen().fileMode, QFileDialog::ExistingFile);
        EXPECT_EQ(dial->lblPicture->text(), QString());
    }
    const testsupport::RealFileDialog user(dialogs, ring);
    dial->cmdPicture->click();
    EXPECT_FALSE(user.seen().refused);
    EXPECT_EQ(dial->lblPicture->text(), ring);
    EXPECT_FALSE(dial->imgStretched->pixmap().isNull());
    dial->cmdOk->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(curPhoto.txtPicture, ring);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(frmIconDialTest, CancelAsksOnlyAfterChanges)
{
    platform::ui::ScriptedMessages messages;
    curPhoto.txtPicture = writePicture(QStringLiteral("ring.png"), 80, 60);
    open();
    dial->cmdCancel->click();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(numDialogOK, 0);
    // Cancel marks the photo as having no picture and empties its path, even when nothing was
    // edited.
    EXPECT_EQ(curPhoto.numPicture, -1);
    EXPECT_TRUE(curPhoto.txtPicture.isEmpty());

    // The first Cancel emptied these two fields, so they are filled again before the second round.
    curPhoto.numPicture = 1;
    curPhoto.txtPicture = home.filePath(QStringLiteral("ring.png"));
    open();
    dial->txtDesc->setPlainText(QStringLiteral("Ring, side view"));
    messages.answer(MsgResult::No);
    dial->cmdCancel->click();
    // No to the question returns to the form with the edit still in place; Yes then closes it.
    EXPECT_TRUE(isOpen());
    messages.answer(MsgResult::Yes);
    dial->cmdCancel->click();
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_TRUE(messages.last().request.text.contains(GetLabelText(QStringLiteral("17"))));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(curPhoto.numPicture, -1);
    EXPECT_TRUE(curPhoto.txtPicture.isEmpty());
    // The edited description is dropped: the text typed into the box doesn't reach curPhoto on
    // Cancel.
    EXPECT_EQ(curPhoto.txtDesc, QStringLiteral("Ring, front view"));
}

TEST_F(frmIconDialTest, NextWithoutAFileWarns)
{
    platform::ui::ScriptedMessages messages;
    open();
    // Next without a chosen file brings up a warning, which this dismisses, and the form stays
    // open.
    messages.pressEnter();
    dial->cmdOk->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().request.text, MessageBoxText(QStringLiteral("Pic1"), QString()));
    EXPECT_TRUE(isOpen());
}

TEST_F(frmIconDialTest, NextRefusesAFifoOrAFileLargerThanAnyPicture)
{
    const QString fifo = home.filePath(QStringLiteral("pipe.jpg"));
    // Opening a FIFO for reading normally waits until something writes to it, so a form that
    // simply opened the chosen path would hang here. The form has to look at the kind of file
    // first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = home.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kLargestPictureFileBytes + 1)); // sparse: no disk is used
    }
    platform::ui::ScriptedMessages messages;
    platform::ui::ScriptedDialogs dialogs;
    open();
    for (const QString& chosen : {fifo, huge}) {
        // Clearing the messages restarts the count for each file: one message when the file is
        // picked and one when Next refuses it.
        messages.clear();
        dialogs.answerPath(chosen);
        messages.answer(MsgResult::Yes); // the preview cannot read it
        dial->cmdPicture->click();
        messages.pressEnter();
        dial->cmdOk->click();
        ASSERT_EQ(messages.count(), 2u) << chosen.toStdString();
        EXPECT_EQ(messages.last().request.text, MessageBoxText(QStringLiteral("Pic4"), chosen));
        EXPECT_TRUE(isOpen());
        // The chosen path shows in the form, but it enters curPhoto only once Next succeeds.
        EXPECT_TRUE(curPhoto.txtPicture.isEmpty());
    }
}

TEST_F(frmIconDialTest, EnterInATextBoxIsANewLine)
{
    platform::ui::ScriptedMessages messages;
    platform::ui::ScriptedDialogs dialogs;
    curPhoto.txtPicture = writePicture(QStringLiteral("ring.png"), 80, 60);
    curPhoto.txtDesc.clear();
    open();
    focus(dial->txtDesc);
    // While a text box has the focus, Next is not the default button, so Enter reaches the text as
    // a new line. Moving the focus to another control makes it the default again.
    EXPECT_FALSE(dial->cmdOk->isDefault());
    press(dial->txtDesc, Qt::Key_Return);
    EXPECT_EQ(dial->txtDesc->toPlainText(), QStringLiteral("\n"));
    EXPECT_TRUE(isOpen());

    focus(dial->cmdPicture);
    EXPECT_TRUE(dial->cmdOk->isDefault());
    // Removing the new line brings the text back to the empty description the form opened with.
    // Otherwise Esc would count as cancelling changes and ask a question.
    dial->txtDesc->clear();
    press(dial->lblPicture, Qt::Key_Escape); // Esc answers Cancel: no changes, so no question
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(messages.count(), 0u);

    // Esc cancelled the form and so emptied the picture fields, which the last part needs again.
    curPhoto.numPicture = 1;
    curPhoto.txtPicture = home.filePath(QStringLiteral("ring.png"));
    open();
    if (QWidget* focused = dial->focusWidget()) {
        focused->clearFocus(); // Enter on a focused button would click that button
    }
    press(dial->lblPicture, Qt::Key_Enter); // Enter elsewhere answers Next
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(numDialogOK, -1);
}

TEST_F(frmIconDialTest, ChangedTextsAreSpellChecked)
{
    platform::ui::ScriptedMessages messages;
    int asked = 0;
    // Stands in for the user's choice in the spelling dialog. It expects one misspelling, "rnig",
    // and replaces it with "ring"; the corrected text is what Next stores.
    SetSpellDecider([&](platform::spell::SpellChecker&, const platform::spell::Misspelling& word) {
        ++asked;
        EXPECT_EQ(word.word.word, QStringLiteral("rnig"));
        return SpellDecision::ReplaceWith(QStringLiteral("ring"));
    });
    curPhoto.txtPicture = writePicture(QStringLiteral("ring.png"), 80, 60);
    open();
    dial->txtDesc->setPlainText(QStringLiteral("Gold rnig, front view"));
    dial->cmdOk->click();
    EXPECT_EQ(asked, 1); // the unchanged hidden notes are not checked
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(curPhoto.txtDesc, QStringLiteral("Gold ring, front view"));
    EXPECT_EQ(curPhoto.txtHiddenNotes, QStringLiteral("Taken at intake"));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(frmIconDialTest, ScreenshotWithAPictureLoaded)
{
    QImage image(900, 600, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient background(0, 0, 0, 600);
        background.setColorAt(0, QColor(235, 232, 225));
        background.setColorAt(1, QColor(180, 175, 165));
        painter.fillRect(image.rect(), background);
        painter.setPen(QPen(QColor(190, 150, 40), 40));
        painter.drawEllipse(QPoint(450, 330), 200, 200);
        QRadialGradient stone(QPointF(450, 120), 90);
        stone.setColorAt(0, QColor(220, 240, 255));
        stone.setColorAt(1, QColor(40, 90, 170));
        painter.setPen(Qt::NoPen);
        painter.setBrush(stone);
        painter.drawPolygon(
            QPolygon({QPoint(370, 110), QPoint(410, 60), QPoint(490, 60), QPoint(530, 110), QPoint(450, 190)}));
    }
    curPhoto.txtPicture = home.filePath(QStringLiteral("ring.jpg"));
    ASSERT_TRUE(image.save(curPhoto.txtPicture, "JPG"));
    open();
    ASSERT_TRUE(isOpen());
    // 900 x 600 pixels in a box of 6405 x 3480 twips: the height is limited to 3420 twips.
    EXPECT_EQ(dial->imgStretched->size(), QSize(342, 228));
    EXPECT_EQ(dial->Caption(), QStringLiteral("VELOR - Image Selection"));
    EXPECT_EQ(dial->Label0[1]->text(), QStringLiteral("Select file containing the image:"));
    EXPECT_EQ(dial->findChild<QLabel*>(QStringLiteral("Label0_0"))->text(),
              QStringLiteral("Currently selected image:"));
    EXPECT_EQ(dial->cmdOk->text(), QStringLiteral("&Next >>"));
    // Handles pending layout and paint events, so the grabbed window shows its final state.
    QApplication::processEvents();
    const QPixmap shot = dial->outerWindow()->grab();
    EXPECT_TRUE(shot.save(QStringLiteral("/tmp/iconDial.png")));
}

} // namespace
