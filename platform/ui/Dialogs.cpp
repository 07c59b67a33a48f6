/*
 * Runs the file, folder and printer set-up dialogs behind one replaceable service. Dialogs() gives
 * the installed service or, with none installed, the one that opens Qt's dialogs. ScriptedDialogs
 * installs itself when it is made, answers from a queue filled beforehand and records what was
 * asked; it can also pass a request to the same functions the Qt service uses. The installed
 * pointer is shared by all callers, so nested scripted objects must end in the reverse order of
 * their making.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>

namespace platform::ui {

namespace {

// Example: folder "/data" and name "a.db" give "/data/a.db". An absolute name ignores the folder,
// and with no name the folder alone is the start.
QString startPath(const FileDialogRequest& request)
{
    if (request.fileName.isEmpty()) {
        return request.startFolder;
    }
    if (QFileInfo(request.fileName).isAbsolute() || request.startFolder.isEmpty()) {
        return request.fileName;
    }
    return QDir(request.startFolder).filePath(request.fileName);
}

// Qt's file dialog in the mode the request asks for: an open dialog takes only an existing file when the
// request says the file must exist, else any name (a database that is still to be made); a save dialog
// takes any name and gives a typed name without an extension that of the chosen filter; a folder dialog
// takes only folders.
QString RunFileDialog(DialogKind kind, const FileDialogRequest& request, bool nonNative)
{
    // Declared before the dialog, so it is destroyed after the dialog is gone.
    const FocusReturn focusBack;
    QFileDialog dialog(focusBack.window(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, nonNative);
    switch (kind) {
    case DialogKind::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & DialogFlag::OverwritePrompt));
        break;
    case DialogKind::Folder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    default:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.flags & DialogFlag::FileMustExist ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
        break;
    }
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty() && kind != DialogKind::Folder) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: 2 picks the second filter. 0, or a number past the end, falls
        // back to the first.
        const int index = request.filterIndex - 1;
        dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
        if (kind == DialogKind::SaveFile) {
            // Set once for the filter chosen here, then again at each choice of the user, so the
            // added extension follows the filter. A filter without a plain extension gives an
            // empty suffix, and nothing is added.
            dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
        }
    }
    const QString start = startPath(request);
    const QFileInfo startInfo(start);
    if (startInfo.isDir()) {
        dialog.setDirectory(start);
    } else if (!start.isEmpty()) {
        // The file itself need not exist: for "/data/new.db" the dialog opens in "/data" with
        // "new.db" filled in. If the folder is missing too, only the name is used.
        if (startInfo.dir().exists()) {
            dialog.setDirectory(startInfo.dir());
        }
        dialog.selectFile(startInfo.fileName());
    }
    // An empty string is how callers learn of a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// A page size by its key ("Letter", "A4").
QPageSize PaperOfKey(const QString& key)
{
    // Letter case does not matter: "a4" finds A4. An unknown key gives an invalid size.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(size).compare(key, Qt::CaseInsensitive) == 0) {
            return QPageSize(size);
        }
    }
    return {};
}

// The papers offered for a printer: those it takes, or for a file (or a printer that names none) the
// common sheets; the paper in force among them.
void FillPapers(QComboBox* papers, const QString& printerName, const QPageSize& current)
{
    QList<QPageSize> sizes = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    if (sizes.isEmpty()) {
        for (const QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                               QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Tabloid}) {
            sizes.append(QPageSize(id));
        }
    }
    const QSignalBlocker quiet(papers);
    papers->clear();
    for (const QPageSize& size : sizes) {
        papers->addItem(size.name(), size.key());
    }
    int at = papers->findData(current.key());
    // A paper the printer does not list is added at the end, so that opening and accepting the
    // dialog does not change the paper by itself.
    if (at < 0 && current.isValid()) {
        papers->addItem(current.name(), current.key());
        at = papers->count() - 1;
    }
    papers->setCurrentIndex(std::max(at, 0));
}

bool RunPrinterSetup(QPrinter* printer)
{
    const FocusReturn focusBack;
    // With no printer given, the dialog still runs, but what is chosen goes to this local one and
    // ends with the call.
    QPrinter fallback;
    QPrinter* target = printer ? printer : &fallback;
    QPrintDialog dialog(target, focusBack.window());
    // No page set-up of its own: the paper is chosen in the row below, and the margins and the orientation
    // are the page layout's.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // It only chooses the printer and its settings: its button says so, not "Print".
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // The parts changed here and below are looked up inside Qt's own dialog. Where one is not
    // found, that step is skipped and the dialog still works.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    // The job sets which pages it prints and how many copies (the print options): the dialog does not offer them.
    if (auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabs"))) {
        if (QWidget* copies = tabs->findChild<QWidget*>(QStringLiteral("copiesTab"))) {
            tabs->removeTab(tabs->indexOf(copies));
        }
    }
    // The paper stands under the printer, and the one chosen is the job's; another printer shows its own.
    auto* paperRow = new QWidget(&dialog);
    paperRow->setObjectName(QStringLiteral("fraPaper"));
    auto* row = new QHBoxLayout(paperRow);
    auto* label = new QLabel(QStringLiteral("&Paper:"), paperRow);
    auto* papers = new QComboBox(paperRow);
    papers->setObjectName(QStringLiteral("cboPaper"));
    label->setBuddy(papers);
    row->addWidget(label);
    row->addWidget(papers, 1);
    const bool toFile = target->outputFormat() == QPrinter::PdfFormat;
    FillPapers(papers, toFile ? QString() : target->printerName(), target->pageLayout().pageSize());
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
        // shownFor holds the printer whose papers are listed, so a repeated signal for it does not
        // undo the user's choice. A new printer brings its own list and default paper. A name that
        // is no printer gets the common sheets and keeps the paper now chosen.
        QObject::connect(printers, &QComboBox::currentTextChanged, papers,
                         [papers, shownFor = toFile ? QString() : target->printerName()](const QString& name) mutable {
            if (name == shownFor) {
                return;
            }
            shownFor = name;
            const QPrinterInfo info = QPrinterInfo::printerInfo(name);
            const QPageSize current = PaperOfKey(papers->currentData().toString());
            FillPapers(papers, info.isNull() ? QString() : name, info.isNull() ? current : info.defaultPageSize());
        });
    }
    if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) {
        layout->insertWidget(1, paperRow);
    } else {
        dialog.setOptionTabs({paperRow});
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Qt's dialog knows nothing of the paper row, so its choice is carried over by hand once the
    // dialog is accepted. After a cancel it is not.
    if (const QPageSize chosen = PaperOfKey(papers->currentData().toString()); chosen.isValid()) {
        target->setPageSize(chosen);
    }
    // A printer's pages start at the corner of the area it prints on. Qt keeps the margins of the printer
    // chosen before, which may need more room at the edges than this one.
    if (target->outputFormat() == QPrinter::NativeFormat) {
        target->setPageMargins(target->pageLayout().minimumMargins(), target->pageLayout().units());
    }
    return true;
}

class QtDialogs : public DialogService {
public:
    QString openFile(const FileDialogRequest& request) override
    {
        return RunFileDialog(DialogKind::OpenFile, request, false);
    }
    QString saveFile(const FileDialogRequest& request) override
    {
        return RunFileDialog(DialogKind::SaveFile, request, false);
    }
    QString selectFolder(const FileDialogRequest& request) override
    {
        return RunFileDialog(DialogKind::Folder, request, false);
    }
    bool printerSetup(const PrinterSetupRequest& request, QPrinter* printer) override
    {
        (void)request;
        return RunPrinterSetup(printer);
    }
};

QtDialogs qtDialogs;
// Not owned; null means that qtDialogs answers.
DialogService* installed = nullptr;

const char* kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::OpenFile:
        return "open file";
    case DialogKind::SaveFile:
        return "save file";
    case DialogKind::Folder:
        return "folder";
    case DialogKind::PrinterSetup:
        return "printer set-up";
    }
    return "dialog";
}

} // namespace

DialogService& Dialogs()
{
    return installed ? *installed : static_cast<DialogService&>(qtDialogs);
}

// Gives back the service installed before, null if there was none, so the caller can restore it.
// The service must outlive its installation, as just the pointer is kept.
DialogService* SetDialogService(DialogService* service)
{
    DialogService* previous = installed;
    installed = service;
    return previous;
}

// Turns "description|patterns" pairs into Qt's form. Example: "Pictures
// (*.bmp)|*.bmp;*.gif|All|*.*" gives "Pictures (*.bmp *.gif)" and "All (*)". The list in the
// description is removed first, or it would show twice.
QStringList QtNameFilters(const QString& pairs)
{
    QStringList result;
    if (pairs.isEmpty()) {
        return result;
    }
    const QStringList parts = pairs.split(QLatin1Char('|'));
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // A last description without patterns is dropped. Each full pair gives one filter, in order,
    // which keeps filterIndex pointing at the right one.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "*.*" meant every file on the original system, names without a point included.
            patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
        }
        QString description = parts[i];
        description.remove(trailingList);
        result << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return result;
}

// The first pattern in the last parentheses decides: "Pictures (*.bmp *.gif)" gives "bmp". "*"
// gives nothing, and so does "*.tar.gz", since a suffix with a further point or a wildcard is
// refused.
QString FilterSuffix(const QString& qtFilter)
{
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = qtFilter.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0) {
        return {};
    }
    const QStringList patterns = qtFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.isEmpty() || !patterns.constFirst().startsWith(QLatin1String("*."))) {
        return {};
    }
    const QString suffix = patterns.constFirst().mid(2);
    static const QRegularExpression plain(QStringLiteral("^[^*?\\[\\].]+$"));
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

// ---------------------------------------------------------------------------------------------

ScriptedDialogs::ScriptedDialogs()
{
    onUnexpected = [](DialogKind kind, const QString& why) {
        std::fprintf(stderr, "UNEXPECTED %s DIALOG: %s\n", kindName(kind), qUtf8Printable(why));
    };
    previous_ = SetDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // If another service has been installed since, it stays in force.
    if (installed == this) {
        SetDialogService(previous_);
    }
}

// Answers are used in the order they were queued, whatever kind of dialog asks. An empty path
// counts as a cancel.
void ScriptedDialogs::answerPath(const QString& path)
{
    queue_.push_back({true, path});
}

void ScriptedDialogs::cancel()
{
    queue_.push_back({false, {}});
}

// An empty printer name or paper key leaves that setting of the printer as it is.
void ScriptedDialogs::acceptPrinter(const QString& printerName, const QString& paperKey)
{
    queue_.push_back({true, printerName, false, paperKey});
}

// The next request opens a dialog that waits for input; a file dialog then uses Qt's own widgets
// and not the platform's.
void ScriptedDialogs::showRealDialog()
{
    queue_.push_back({true, {}, true});
}

// Call it only after a dialog has been asked for: there is no last element in an empty record.
const ScriptedDialogs::Asked& ScriptedDialogs::last() const
{
    return asked_.back();
}

// Takes the oldest answer. With none left, the request is counted and reported, and the callers
// treat the missing answer as a cancel; kind serves the report alone.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(DialogKind kind)
{
    if (queue_.empty()) {
        ++unexpected_;
        if (onUnexpected) {
            onUnexpected(kind, QStringLiteral("no answer queued"));
        }
        return std::nullopt;
    }
    Answer answer = queue_.front();
    queue_.pop_front();
    return answer;
}

QString ScriptedDialogs::fileDialog(DialogKind kind, const FileDialogRequest& request)
{
    const std::optional<Answer> answer = next(kind);
    const QString path = !answer            ? QString()
                         : answer->real     ? RunFileDialog(kind, request, true)
                         : answer->accepted ? answer->text
                                            : QString();
    const bool accepted = !path.isEmpty();
    // Recorded once the path is known, so while a real dialog is open last() still gives the
    // request before it. The last value tells a queued cancel from a missing answer.
    asked_.push_back({kind, request, 0, path, accepted, answer.has_value()});
    return path;
}

QString ScriptedDialogs::openFile(const FileDialogRequest& request)
{
    return fileDialog(DialogKind::OpenFile, request);
}

QString ScriptedDialogs::saveFile(const FileDialogRequest& request)
{
    return fileDialog(DialogKind::SaveFile, request);
}

QString ScriptedDialogs::selectFolder(const FileDialogRequest& request)
{
    return fileDialog(DialogKind::Folder, request);
}

bool ScriptedDialogs::printerSetup(const PrinterSetupRequest& request, QPrinter* printer)
{
    // Read before the answer is applied, so the record holds the paper the caller came with.
    const QString shown = printer ? printer->pageLayout().pageSize().key() : QString();
    const std::optional<Answer> answer = next(DialogKind::PrinterSetup);
    const bool accepted = answer && (answer->real ? RunPrinterSetup(printer) : answer->accepted);
    // A real dialog has already written its choices to the printer, so only scripted answers are
    // applied here. The name goes before the paper, which gives the paper asked for the last word.
    if (accepted && printer && !answer->real && !answer->text.isEmpty()) {
        printer->setPrinterName(answer->text);
    }
    if (accepted && printer && !answer->real && !answer->paperKey.isEmpty()) {
        printer->setPageSize(PaperOfKey(answer->paperKey));
    }
    asked_.push_back({DialogKind::PrinterSetup,
                      {},
                      request.flags,
                      accepted ? answer->text : QString(),
                      accepted,
                      answer.has_value(),
                      shown});
    return accepted;
}

} // namespace platform::ui
