/*
 * Exercises the message boxes and the fatal exit from decoding a style number to what appears on
 * the screen. MsgBox is the common entry: it hands its request to the message service in force,
 * which a ScriptedMessages replaces for as long as it lives. Tests without a script get the real
 * Qt box, which blocks until it is closed, so a timer started before the call finds the box from
 * inside its event loop, copies what is to be checked and closes it. The remaining tests cover the
 * fatal-exit hooks, which either throw or end the process, and the return of the focus after a
 * box.
 */
#include "platform/ui/Messages.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextLayout>
#include <QTimer>

using namespace platform::ui;

// A style is the sum of a button set, an icon and a default button. For example 4 + 32 + 256
// decodes to Yes/No, the question icon and button 2, so Enter gives No.
TEST(MessageStyle, DecodesButtonsIconAndDefault)
{
    struct Case {
        int style;
        MsgButtons buttons;
        MsgIcon icon;
        // Position counted from 1, kept as decoded even when the box has fewer buttons: 0 + 512
        // gives 3 for a box with only OK.
        int defaultButton;
        // The expected defaultResult(): the button at the default position, or the first one when
        // that position is past the end.
        MsgResult enter;
    } const cases[] = {
        {MsgStyle::OKOnly | MsgStyle::Critical, MsgButtons::OK, MsgIcon::Critical, 1, MsgResult::OK},
        {48, MsgButtons::OK, MsgIcon::Exclamation, 1, MsgResult::OK},
        {64, MsgButtons::OK, MsgIcon::Information, 1, MsgResult::OK},
        {4 + 32 + 256, MsgButtons::YesNo, MsgIcon::Question, 2, MsgResult::No},
        {3 + 512, MsgButtons::YesNoCancel, MsgIcon::None, 3, MsgResult::Cancel},
        {1, MsgButtons::OKCancel, MsgIcon::None, 1, MsgResult::OK},
        {5 + 256, MsgButtons::RetryCancel, MsgIcon::None, 2, MsgResult::Cancel},
        {2 + 256, MsgButtons::AbortRetryIgnore, MsgIcon::None, 2, MsgResult::Retry},
        {0 + 512, MsgButtons::OK, MsgIcon::None, 3, MsgResult::OK}, // past the last button: the first
    };
    for (const Case& c : cases) {
        const MessageRequest r = MessageRequest::fromStyle("t", c.style, "c");
        EXPECT_EQ(r.buttons, c.buttons) << c.style;
        EXPECT_EQ(r.icon, c.icon) << c.style;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(r.defaultResult(), c.enter) << c.style;
    }
}

// Pins the numeric values as well as the names, so renumbering the enumerators fails here even
// where callers still compile.
TEST(MessageStyle, ResultsKeepTheOriginalNumbers)
{
    EXPECT_EQ(static_cast<int>(MsgResult::OK), 1);
    EXPECT_EQ(static_cast<int>(MsgResult::Cancel), 2);
    EXPECT_EQ(static_cast<int>(MsgResult::Retry), 4);
    EXPECT_EQ(static_cast<int>(MsgResult::Yes), 6);
    EXPECT_EQ(static_cast<int>(MsgResult::No), 7);
    // The results stand in button order, which is what a default position counts along: position 3
    // of this box is Cancel.
    const MessageRequest r = MessageRequest::fromStyle("", MsgStyle::YesNoCancel, "");
    EXPECT_EQ(r.results(), (std::vector<MsgResult>{MsgResult::Yes, MsgResult::No, MsgResult::Cancel}));
}

TEST(ScriptedMessages, AnswersInOrderAndRecordsEveryBox)
{
    ScriptedMessages messages;
    // Answers are used up one per box, and pressEnter() queues a further entry that takes whatever
    // default button its box has.
    messages.answerAll({MsgResult::Yes, MsgResult::OK});
    messages.pressEnter();
    // The scripted Yes wins although the default button is No, so a script is not bound to the
    // default.
    EXPECT_EQ(MsgBox("Question\r\rSave?", MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2,
                     "Velor - Confirm Operation"),
              MsgResult::Yes);
    EXPECT_EQ(MsgBox("Err1\rtext\r\r", MsgStyle::Critical, "VELOR - Message"), MsgResult::OK);
    EXPECT_EQ(MsgBox("Again?", MsgStyle::YesNo | MsgStyle::DefaultButton2, "Velor"), MsgResult::No); // Enter
    ASSERT_EQ(messages.count(), 3u);
    const auto& first = messages.shown()[0];
    EXPECT_EQ(first.request.caption, "Velor - Confirm Operation");
    // The request is recorded as the caller passed it, with its carriage returns; only the text
    // shown by the Qt box has them turned into line feeds.
    EXPECT_EQ(first.request.text, "Question\r\rSave?");
    EXPECT_EQ(first.request.icon, MsgIcon::Question);
    EXPECT_EQ(first.request.buttons, MsgButtons::YesNo);
    EXPECT_EQ(first.request.defaultButton, 2);
    EXPECT_EQ(messages.shown()[1].request.icon, MsgIcon::Critical);
    EXPECT_EQ(messages.last().answer, MsgResult::No);
    // An answer queued by pressEnter() counts as scripted too, unlike the fallback to the default
    // when the queue is empty.
    EXPECT_TRUE(messages.last().scripted);
    EXPECT_EQ(messages.unexpectedCount(), 0u);
    EXPECT_EQ(messages.pendingAnswers(), 0u);
}

TEST(ScriptedMessages, AnEmptyQueueOrAWrongAnswerIsReportedAndNeverBlocks)
{
    ScriptedMessages messages;
    std::vector<QString> reports;
    messages.onUnexpected = [&](const MessageRequest& request, const QString& why) {
        reports.push_back(request.caption + ": " + why);
    };
    // With nothing queued the box falls back to its default button, here the second of Yes/No, and
    // the call is reported.
    EXPECT_EQ(MsgBox("Sure?", MsgStyle::YesNo | MsgStyle::DefaultButton2, "Unscripted"), MsgResult::No);
    // An answer the box has no button for is not returned: the box gives its default OK, and the
    // mismatch is the second report.
    messages.answer(MsgResult::Retry); // not a button of an OK box
    EXPECT_EQ(MsgBox("Note", MsgStyle::Information, "Wrong"), MsgResult::OK);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].startsWith("Unscripted"));
    EXPECT_TRUE(reports[1].startsWith("Wrong"));
    EXPECT_EQ(messages.unexpectedCount(), 2u);
    EXPECT_FALSE(messages.shown()[0].scripted);
    EXPECT_EQ(messages.count(), 2u);
}

TEST(ScriptedMessages, NestedScriptsPutBackTheOuterOne)
{
    // Each script puts the service it replaced back when it is destroyed, so nested scripts have
    // to end in the reverse order of their creation.
    ScriptedMessages outer;
    {
        ScriptedMessages inner;
        inner.answer(MsgResult::OK);
        EXPECT_EQ(&Messages(), &inner);
        MsgBox("x", 0, "inner");
    }
    EXPECT_EQ(&Messages(), &outer);
    EXPECT_EQ(outer.count(), 0u);
}

// The lines a text breaks into at a width, as a word-wrapping label breaks it.
QStringList Lines(const QString& text, int width)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // createLine() returns an invalid line once the text is used up; each line needs its width set
    // before the next is created, since that decides where the next one starts.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// A folder path in a box stays whole or breaks at a separator inside it, never right after its leading "/".
TEST(QtMessageBox, AFolderPathNeverBreaksAfterItsLeadingSeparator)
{
    const QString text = QStringLiteral("5\rThis folder holds no Velor databases yet. Create a new set of databases in "
                                        "it? Folder: /TMP/VELORDATASETNEW/SHOP\r\n\r\n/DATA");
    // Uses the application font, the same one Lines() lays the text out in, so the breaks tested
    // below belong to the measured text.
    const QString shown = MessageBoxShownText(text, QFontMetrics(QApplication::font()), 400);
    QString plain = shown;
    // U+2060 forbids a break and U+200B allows one. Neither is visible, so removing them leaves
    // the text the user reads, where "\r" and "\r\n" have each become one "\n".
    plain.remove(QChar(0x2060)).remove(QChar(0x200B));
    EXPECT_EQ(plain, QStringLiteral("5\nThis folder holds no Velor databases yet. Create a new set of databases in "
                                    "it? Folder: /TMP/VELORDATASETNEW/SHOP\n\n/DATA"));
    // Trying each width pixel by pixel moves the wrap point through the text, so a bad break
    // cannot hide behind one lucky width.
    for (int width = 40; width <= 700; ++width) {
        for (const QString& paragraph : shown.split(QLatin1Char('\n'))) {
            const QStringList lines = Lines(paragraph, width);
            for (const QString& line : lines) {
                EXPECT_FALSE(line.endsWith(QLatin1String(" /")) || line == QLatin1String("/"))
                    << width << " px: \"" << line.toStdString() << "\"";
            }
        }
    }

    // The Qt box shows that text.
    QString boxText;
    // The timer repeats because its first ticks may come before the box is up; a tick that finds
    // no message box does nothing.
    QTimer close;
    close.setInterval(5);
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    close.start();
    MsgBox(text, MsgStyle::OKOnly, QStringLiteral("VELOR"));
    // Compared with the invisible break characters still in place, so the box must show the
    // prepared text and not merely one that looks the same.
    EXPECT_EQ(boxText, shown);
}

// A long folder path in the Qt box breaks only at its separators, also where its names are long (but each
// shorter than a line) or start with a digit; a folder name too long for a line goes on on the next lines;
// no line is wider than the box's text.
TEST(QtMessageBox, ALongPathBreaksAtItsSeparatorsAndNoneIsCutAtTheEdge)
{
    QString path = QStringLiteral("/tmp");
    // Each name carries the length so far, which keeps the names distinct: "/tmp" has 4
    // characters, "/folder4" makes it 12, then "/folder12" makes it 21.
    while (path.size() < 300) {
        path += QStringLiteral("/folder%1").arg(path.size());
    }
    // Names of more than 40 characters, each far shorter than a line.
    const QString longNames = QStringLiteral("/home/appraiser/AnExtraordinarilyLongFolderNumberOneOfTheShop/"
                                             "TheSecondExtraordinarilyLongFolderNameOfTheShop/"
                                             "2026AppraisalsOfTheYearKeptInTheirOwnFolderHere/Shop");
    // One name of 300 letters has no separator to break at, so it must be broken inside the name;
    // the check on line ends below leaves it out.
    const QString name = QStringLiteral("/tmp/") + QString(300, QLatin1Char('a'));
    for (const QString& folder : {path, longNames, name}) {
        SCOPED_TRACE(folder.toStdString());
        const QString text = QStringLiteral("Mrv5\rThe data folder stays as it is: this folder cannot take the "
                                            "databases (its name is too long). Folder:\r\r") +
                             folder;
        QString shown;
        int width = 0;
        QFont font;
        QTimer close;
        close.setInterval(5);
        QObject::connect(&close, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The name Qt gives the label that holds a message box's text. Its inner width and
                // font are needed to lay the text out again just as the box does.
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                shown = label->text();
                width = label->contentsRect().width();
                font = label->font();
                box->done(QMessageBox::Ok);
            }
        });
        close.start();
        MsgBox(text, MsgStyle::Exclamation, QStringLiteral("VELOR"));
        // Still zero if the timer never met a box; stopping here keeps the layout below from
        // running on a width that means nothing.
        ASSERT_GT(width, 0);

        // The folder is the last paragraph, so only its own lines are laid out and compared.
        QTextLayout layout(shown.section(QLatin1Char('\n'), -1), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Word wrap lets a stretch without a break chance run past the line width, and the
            // natural width reveals that.
            EXPECT_LE(line.naturalTextWidth(), width) << line.lineNumber();
            lines << layout.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).remove(QChar(0x200B));
        }
        layout.endLayout();
        // Joined without a separator, the lines must give the folder back exactly: nothing lost,
        // doubled or added at a break.
        EXPECT_EQ(lines.join(QString()), folder);
        EXPECT_GT(lines.size(), 1);
        if (folder != name) {
            // The last line is left out, as it ends with the folder's own name and not with a
            // separator.
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                EXPECT_TRUE(lines.at(i).endsWith(QLatin1Char('/'))) << lines.at(i).toStdString();
            }
        }
    }
}

TEST(FatalExit, TestsGetAnExceptionCarryingTheReport)
{
    ScopedFatalErrorThrows throws;
    try {
        EndAfterFatalError({"PM1", 3021, "Stones"});
        // Without this, a call that simply returned would let the test pass with no check made.
        FAIL() << "returned";
    } catch (const FatalErrorException& e) {
        EXPECT_EQ(e.info().key, "PM1");
        EXPECT_EQ(e.info().errorNumber, 3021);
        EXPECT_EQ(e.info().extra, "Stones");
    }
}

TEST(FatalExitDeathTest, DefaultAndReturningHooksEndTheProcess)
{
    // This style runs the test program afresh for the child process instead of going on from a
    // bare fork, which matters when threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndAfterFatalError({"DB12", 0, ""}), ::testing::ExitedWithCode(1), "");
    // A handler that returns does not keep the process alive: it still ends with code 1. The
    // handler is set in the child process only, so there is nothing to put back here.
    EXPECT_EXIT(
        {
            SetFatalExitHandler([](const FatalErrorInfo&) {});
            EndAfterFatalError({"DB12", 0, ""});
        },
        ::testing::ExitedWithCode(1), "");
}

// After a box the focus is back on the control that had it, its window active, also when no window was
// active as the box opened (a dialog before it left the window system's focus on no window).
TEST(MsgBox, TheFocusGoesBackToTheWindowThatOpenedTheBox)
{
    Form opener(QStringLiteral("frmOpener"), Form::Placement::TopLevel);
    // A first field that must not get the focus: returning to the form's first control instead of
    // the one that had it would fail.
    new QLineEdit(&opener);
    auto* txtPath = new QLineEdit(&opener);
    txtPath->move(0, 40);
    opener.Show();
    for (const bool noneActive : {false, true}) {
        txtPath->setFocus();
        QApplication::processEvents();
        if (noneActive) {
            QApplication::setActiveWindow(nullptr);
        }
        // A box that takes the focus of the window system while it is up and closes by its button.
        class ShownBox : public MessageService {
        public:
            MsgResult show(const MessageRequest&) override
            {
                // The box is destroyed as show() returns, so the active window has already gone
                // when MsgBox comes to restore the focus.
                QWidget box;
                box.show();
                box.activateWindow();
                QApplication::processEvents();
                return MsgResult::OK;
            }
        } shown;
        MessageService* previous = SetMessageService(&shown);
        MsgBox(QStringLiteral("Printing has finished."), MsgStyle::Information, QStringLiteral("VELOR"));
        // Needed before the iteration ends, because the installed service is a local object that
        // is destroyed there.
        SetMessageService(previous);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &opener) << noneActive;
        EXPECT_EQ(QApplication::focusWidget(), txtPath) << noneActive;
    }
}

// A box of more lines than the screen holds keeps its buttons on the screen: it shows the paragraphs that
// fit, then "…", and holds the whole text in its details; a text that fits is shown as it stands.
TEST(QtMessageBox, ATextTallerThanTheScreenIsCutToFitWithTheWholeInItsDetails)
{
    for (const int paragraphs : {3, 40, 400}) {
        SCOPED_TRACE(paragraphs);
        QString text = QStringLiteral("DB84\rRecords may hold a wrong figure.");
        for (int i = 0; i < paragraphs; ++i) {
            text += QStringLiteral("\rStore Client - certificate %1: a diamond (Details, Diamonds, line 1): price "
                                   "1.50 stored, 0.00 by its cost, discount and markup; grand total 1.50 stored")
                        .arg(i);
        }
        QString boxText;
        QString details;
        int height = 0;
        int screenHeight = 0;
        QTimer close;
        close.setInterval(5);
        QObject::connect(&close, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                details = box->detailedText();
                // Taken with the window frame and compared with the screen area left free by
                // panels, since the buttons must be reachable within it.
                height = box->frameGeometry().height();
                screenHeight = box->screen()->availableGeometry().height();
                box->done(QMessageBox::Ok);
            }
        });
        close.start();
        MsgBox(text, MsgStyle::OKOnly, QStringLiteral("VELOR"));
        ASSERT_GT(screenHeight, 0);
        EXPECT_LE(height, screenHeight);
        QString plain = boxText;
        plain.remove(QChar(0x2060)).remove(QChar(0x200B));
        QString whole = text;
        whole.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (paragraphs == 3) {
            EXPECT_EQ(plain, whole);
            EXPECT_TRUE(details.isEmpty());
        } else {
            ASSERT_TRUE(plain.endsWith(QStringLiteral("\n\u2026")));
            EXPECT_TRUE(whole.startsWith(plain.chopped(2))) << "the paragraphs that fit, whole";
            // Guards against cutting far too much: a box showing only its first paragraph and "…"
            // would pass the prefix check above.
            EXPECT_GT(plain.count(QLatin1Char('\n')), 5) << "as many as fit";
            EXPECT_EQ(details, whole);
        }
    }
}
