#include "platform/printer/Printer.h"
#include "platform/profile/Locale.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "tests/support/RealFileDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(NameFilters, PairsBecomeQtFilters)
{
    const QString picture = "All Picture Files|*.bmp;*.dib;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur"
                            "|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|GIF Images (*.gif)|*.gif|All Files (*.*)|*.*";
    EXPECT_EQ(QtNameFilters(picture),
              (QStringList{"All Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf *.ico *.cur)",
                           "Bitmaps (*.bmp *.dib)", "GIF Images (*.gif)", "All Files (*)"}));
    EXPECT_EQ(QtNameFilters("VELOR Database (appraise.mdb)|appraise.mdb|All Files (*.*)|*.*"),
              (QStringList{"VELOR Database (appraise.mdb)", "All Files (*)"}));
    EXPECT_EQ(QtNameFilters("Directories|*.~~~"), (QStringList{"Directories (*.~~~)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());
    EXPECT_TRUE(QtNameFilters("Lonely description").isEmpty());
}

TEST(NameFilters, ASaveDialogGivesATypedNameTheExtensionOfItsFilter)
{
    for (const auto& [filter, suffix] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Directories (*.~~~)", "~~~"},
                                                                    {"VELOR Customization Databases (*.SDB)", "SDB"},
                                                                    {"Text Documents (*.txt *.csv)", "txt"},
                                                                    {"VELOR Database (appraise.mdb)", ""},
                                                                    {"All Files (*)", ""},
                                                                    {"Odd (*.t?t)", ""},
                                                                    {"No patterns", ""}})
        EXPECT_EQ(FilterSuffix(filter), QString::fromLatin1(suffix)) << filter;
}

// Qt's own dialog opens in the mode the request asks for: an existing file, any name to open (a file that is
// still to be made), any name to save, or a folder.
TEST(QtFileDialogs, OpenInTheModeTheRequestAsksFor)
{
    QTemporaryDir folder;
    struct Case {
        DialogKind kind;
        int flags;
        const char* filter;
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        bool confirmsOverwrite;
        const char* suffix;
    };
    const Case cases[] = {
        {DialogKind::OpenFile, DialogFlag::FileMustExist | DialogFlag::HideReadOnly, "Pictures|*.jpg",
         QFileDialog::AcceptOpen, QFileDialog::ExistingFile, true, ""},
        {DialogKind::OpenFile, DialogFlag::HideReadOnly | DialogFlag::ShowHelp, "Database|appraise.mdb",
         QFileDialog::AcceptOpen, QFileDialog::AnyFile, true, ""},
        {DialogKind::SaveFile, DialogFlag::OverwritePrompt, "Directories|*.~~~", QFileDialog::AcceptSave,
         QFileDialog::AnyFile, true, "~~~"},
        {DialogKind::SaveFile, DialogFlag::HideReadOnly, "PDF|*.pdf", QFileDialog::AcceptSave, QFileDialog::AnyFile,
         false, "pdf"},
        {DialogKind::Folder, 0, "", QFileDialog::AcceptOpen, QFileDialog::Directory, true, ""},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        const testsupport::RealFileDialog user(dialogs, {}, testsupport::RealFileDialog::Answer::Cancel);
        FileDialogRequest request;
        request.filter = QString::fromLatin1(c.filter);
        request.startFolder = folder.path();
        request.flags = c.flags;
        const QString answer = c.kind == DialogKind::OpenFile   ? Dialogs().openFile(request)
                               : c.kind == DialogKind::SaveFile ? Dialogs().saveFile(request)
                                                                : Dialogs().selectFolder(request);
        EXPECT_EQ(answer, QString());
        const testsupport::SeenFileDialog& seen = user.seen();
        ASSERT_TRUE(seen.shown) << c.filter;
        EXPECT_TRUE(seen.nonNative);
        EXPECT_EQ(seen.acceptMode, c.acceptMode) << c.filter;
        EXPECT_EQ(seen.fileMode, c.fileMode) << c.filter;
        EXPECT_EQ(seen.confirmsOverwrite, c.confirmsOverwrite) << c.filter;
        EXPECT_EQ(seen.defaultSuffix, QString::fromLatin1(c.suffix)) << c.filter;
        EXPECT_EQ(seen.directory, QDir(folder.path()).absolutePath());
        EXPECT_FALSE(dialogs.last().accepted);
    }
}

// No program asks for a folder through this dialog (the backup names its folder in a save dialog); a folder
// typed into it is what it gives.
TEST(QtFileDialogs, AFolderDialogGivesTheFolderTyped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("shop")));
    ScriptedDialogs dialogs;
    const testsupport::RealFileDialog user(dialogs, QStringLiteral("shop"));
    FileDialogRequest request;
    request.startFolder = folder.path();
    EXPECT_EQ(Dialogs().selectFolder(request), QDir(folder.path()).absoluteFilePath(QStringLiteral("shop")));
    EXPECT_FALSE(user.seen().refused);
    EXPECT_EQ(dialogs.last().kind, DialogKind::Folder);
}

TEST(ScriptedDialogs, GiveQueuedPathsAndRecordWhatWasAsked)
{
    ScriptedDialogs dialogs;
    dialogs.answerPath("/data/photo.JPG");
    dialogs.cancel();
    dialogs.answerPath("/backup/velorAppraise20260305143007");

    FileDialogRequest open;
    open.title = "Select picture";
    open.filter = "JPEG Images (*.jpg)|*.jpg";
    open.startFolder = "/data";
    open.flags = DialogFlag::FileMustExist | DialogFlag::ShowHelp | DialogFlag::HideReadOnly;
    EXPECT_EQ(Dialogs().openFile(open), "/data/photo.JPG");

    FileDialogRequest database;
    database.fileName = "appraise.mdb";
    EXPECT_EQ(Dialogs().openFile(database), "");

    FileDialogRequest backup;
    backup.fileName = "velorAppraise20260305143007";
    backup.flags = DialogFlag::OverwritePrompt | DialogFlag::ShowHelp;
    EXPECT_EQ(Dialogs().saveFile(backup), "/backup/velorAppraise20260305143007");

    ASSERT_EQ(dialogs.count(), 3u);
    const auto& first = dialogs.asked()[0];
    EXPECT_EQ(first.kind, DialogKind::OpenFile);
    EXPECT_EQ(first.request.title, "Select picture");
    EXPECT_EQ(first.request.filter, "JPEG Images (*.jpg)|*.jpg");
    EXPECT_EQ(first.request.startFolder, "/data");
    EXPECT_EQ(first.request.flags, 4116);
    EXPECT_TRUE(first.accepted);
    EXPECT_FALSE(dialogs.asked()[1].accepted);
    EXPECT_EQ(dialogs.asked()[1].request.fileName, "appraise.mdb");
    EXPECT_EQ(dialogs.last().kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.last().request.flags, 18);
    EXPECT_EQ(dialogs.unexpectedCount(), 0u);
}

TEST(ScriptedDialogs, PrinterSetupAndAnEmptyQueue)
{
    ScriptedDialogs dialogs;
    std::vector<DialogKind> reports;
    dialogs.onUnexpected = [&](DialogKind kind, const QString&) { reports.push_back(kind); };
    dialogs.acceptPrinter();
    dialogs.cancel();
    QPrinter printer;
    EXPECT_TRUE(Dialogs().printerSetup({}, &printer));
    EXPECT_FALSE(Dialogs().printerSetup({}, nullptr));
    EXPECT_EQ(dialogs.last().printerFlags, DialogFlag::PrintSetup);
    // Nothing queued: the dialog is cancelled and reported, never shown.
    EXPECT_EQ(Dialogs().selectFolder({}), "");
    EXPECT_FALSE(Dialogs().printerSetup({}, nullptr));
    EXPECT_EQ(reports, (std::vector<DialogKind>{DialogKind::Folder, DialogKind::PrinterSetup}));
    EXPECT_FALSE(dialogs.last().scripted);
}

// However a dialog closes, by Escape too, the keyboard focus is back on the control of the window that
// opened it, that window the active one: also when the window system had left no window active (keys went
// to the window all the same, as without a window manager).
TEST(QtFileDialogs, EscapeGivesTheFocusBackToTheWindowThatOpenedIt)
{
    Form opener(QStringLiteral("frmOpener"), Form::Placement::TopLevel);
    new QLineEdit(&opener); // the first control: the focus does not simply go back to it
    auto* txtPath = new QLineEdit(&opener);
    txtPath->move(0, 40);
    opener.Show();
    for (const bool noneActive : {false, true}) {
        txtPath->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), txtPath);
        if (noneActive) {
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
        }
        ScriptedDialogs dialogs;
        const testsupport::RealFileDialog user(dialogs, {}, testsupport::RealFileDialog::Answer::Escape);
        FileDialogRequest request;
        request.filter = QStringLiteral("PDF|*.pdf");
        EXPECT_EQ(Dialogs().saveFile(request), QString());
        ASSERT_TRUE(user.seen().shown);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &opener) << noneActive;
        EXPECT_EQ(QApplication::focusWidget(), txtPath) << noneActive;
    }
}

namespace {

// A PDF printer of the program on the paper of a locale.
struct PdfOnLocalePaper {
    explicit PdfOnLocalePaper(const char* locale)
    {
        platform::profile::PinMeasurementLocale(QLocale(QString::fromLatin1(locale)));
        printer.UsePdfPrinter();
    }
    ~PdfOnLocalePaper() { platform::profile::PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    platform::printer::Printer printer;
};

constexpr int kPdfMargin = platform::printer::kPdfMarginTwips;
const platform::printer::PaperGeometry kLetter{
    12240, 15840, kPdfMargin, kPdfMargin, platform::printer::kPortrait, kPdfMargin, kPdfMargin};
const platform::printer::PaperGeometry kA4{11900,      16840,     kPdfMargin, kPdfMargin, platform::printer::kPortrait,
                                           kPdfMargin, kPdfMargin};

} // namespace

// The printer set-up shows the printer's paper, and the paper chosen there is the one the job is laid out
// and printed on (with the printer's margins); a cancelled set-up changes nothing.
TEST(PrinterSetup, ThePaperChosenIsTheJobs)
{
    const struct Case {
        const char* locale;
        const char* shown;
        const char* chosen; // "" keeps it; nullptr cancels
        platform::printer::PaperGeometry paper;
    } cases[] = {
        {"en_GB", "A4", "Letter", kLetter}, {"en_US", "Letter", "A4", kA4}, {"en_GB", "A4", "", kA4},
        {"en_US", "Letter", nullptr, kLetter},
    };
    int counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScriptedDialogs dialogs;
        PdfOnLocalePaper pdf(c.locale);
        if (c.chosen) {
            dialogs.acceptPrinter({}, QString::fromLatin1(c.chosen));
        } else {
            dialogs.cancel();
        }
        EXPECT_EQ(Dialogs().printerSetup({}, pdf.printer.QtPrinter()), c.chosen != nullptr);
        EXPECT_EQ(dialogs.last().paper, QString::fromLatin1(c.shown));
        EXPECT_EQ(pdf.printer.Paper(), c.paper);
        ++counted;
    }
    EXPECT_EQ(counted, 4);
}

// Qt's own set-up dialog, answered as a user does: it shows the paper under the printer, and the paper
// chosen in it is the job's.
TEST(PrinterSetup, QtsOwnDialogShowsThePaperAndTakesTheChoice)
{
    QTemporaryDir folder;
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        ScriptedDialogs dialogs;
        PdfOnLocalePaper pdf("en_GB");
        dialogs.showRealDialog();
        QString shown;
        bool visible = false;
        bool answered = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            auto* papers = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("cboPaper")) : nullptr;
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
            auto* file = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            if (!dialog || !dialog->isVisible() || !papers || !buttons || !file) {
                return;
            }
            poll.stop();
            file->setText(folder.filePath(QStringLiteral("set-up.pdf"))); // a PDF printer's file, as a user names it
            shown = papers->currentText();
            visible = papers->isVisibleTo(dialog);
            papers->setCurrentIndex(papers->findData(QStringLiteral("Letter")));
            answered = true;
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        poll.start();
        EXPECT_EQ(Dialogs().printerSetup({}, pdf.printer.QtPrinter()), accept);
        poll.stop();
        ASSERT_TRUE(answered);
        EXPECT_EQ(shown, QPageSize(QPageSize::A4).name());
        EXPECT_TRUE(visible);
        EXPECT_EQ(pdf.printer.Paper(), accept ? kLetter : kA4);
    }
}

// Qt's own set-up dialog offers one place to choose the paper, and nothing the job would set over what the
// user chose there: no page set-up of its own (a second paper, margins that move the page's origin, an
// orientation the job sets), and no copies or pages, which come from the print options. Every button that
// opens more of it is pressed, and every window it opens is looked through.
TEST(PrinterSetup, QtsOwnDialogOffersOnlyWhatTheJobUses)
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    PdfOnLocalePaper pdf("en_GB");
    dialogs.showRealDialog();
    QStringList paperChoosers;
    QStringList overridden;
    QSet<QWidget*> pressed;
    int windows = 0;
    bool morePressed = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            return;
        }
        // What the window shows now: a control listing papers, or one for margins, orientation, copies or pages.
        const QString a5 = QPageSize(QPageSize::A5).name();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(window)) {
                continue;
            }
            const QString name = QString::fromLatin1(window->metaObject()->className()) + u'/' + control->objectName();
            if (auto* list = qobject_cast<QComboBox*>(control); list && list->findText(a5) >= 0) {
                if (!paperChoosers.contains(name)) {
                    paperChoosers.append(name);
                }
            } else if (qobject_cast<QAbstractSpinBox*>(control) ||
                       (qobject_cast<QRadioButton*>(control) &&
                        (control->objectName() == QStringLiteral("portrait") ||
                         control->objectName() == QStringLiteral("landscape") ||
                         control->objectName() == QStringLiteral("printRange")))) {
                if (!overridden.contains(name)) {
                    overridden.append(name);
                }
            }
        }
        // Open what the window's buttons open, each once; then close it.
        auto* buttons = window->findChild<QDialogButtonBox*>();
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(window) || pressed.contains(button) ||
                (buttons && (button == buttons->button(QDialogButtonBox::Ok) ||
                             button == buttons->button(QDialogButtonBox::Cancel)))) {
                continue;
            }
            pressed.insert(button);
            morePressed = morePressed || button->text().contains(QStringLiteral("Options"));
            QTimer::singleShot(0, button, &QPushButton::click);
            return;
        }
        ++windows;
        if (auto* file = window->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            file->setText(folder.filePath(QStringLiteral("set-up.pdf")));
        }
        buttons->button(qobject_cast<QPrintDialog*>(window) ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
        if (qobject_cast<QPrintDialog*>(window)) {
            poll.stop();
        }
    });
    poll.start();
    EXPECT_TRUE(Dialogs().printerSetup({}, pdf.printer.QtPrinter()));
    poll.stop();
    EXPECT_TRUE(morePressed); // the dialog's options were looked through
    EXPECT_GE(windows, 1);
    EXPECT_EQ(paperChoosers, QStringList{QStringLiteral("QPrintDialog/cboPaper")});
    EXPECT_EQ(overridden, QStringList{});
    EXPECT_EQ(pdf.printer.Paper(), kA4);
}
