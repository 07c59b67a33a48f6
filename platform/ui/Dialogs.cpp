#include "platform/ui/Dialogs.h"

#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>

namespace platform::ui {

namespace {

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
        const int index = request.filterIndex - 1;
        dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
        if (kind == DialogKind::SaveFile) {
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
        if (startInfo.dir().exists()) {
            dialog.setDirectory(startInfo.dir());
        }
        dialog.selectFile(startInfo.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool RunPrinterSetup(QPrinter* printer)
{
    const FocusReturn focusBack;
    QPrinter fallback;
    QPrintDialog dialog(printer ? printer : &fallback, focusBack.window());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // It only chooses the printer and its settings: its button says so, not "Print".
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    return dialog.exec() == QDialog::Accepted;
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

DialogService* SetDialogService(DialogService* service)
{
    DialogService* previous = installed;
    installed = service;
    return previous;
}

QStringList QtNameFilters(const QString& pairs)
{
    QStringList result;
    if (pairs.isEmpty()) {
        return result;
    }
    const QStringList parts = pairs.split(QLatin1Char('|'));
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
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
    if (installed == this) {
        SetDialogService(previous_);
    }
}

void ScriptedDialogs::answerPath(const QString& path)
{
    queue_.push_back({true, path});
}

void ScriptedDialogs::cancel()
{
    queue_.push_back({false, {}});
}

void ScriptedDialogs::acceptPrinter(const QString& printerName)
{
    queue_.push_back({true, printerName});
}

void ScriptedDialogs::showRealDialog()
{
    queue_.push_back({true, {}, true});
}

const ScriptedDialogs::Asked& ScriptedDialogs::last() const
{
    return asked_.back();
}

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
    const std::optional<Answer> answer = next(DialogKind::PrinterSetup);
    const bool accepted = answer && (answer->real ? RunPrinterSetup(printer) : answer->accepted);
    if (accepted && printer && !answer->real && !answer->text.isEmpty()) {
        printer->setPrinterName(answer->text);
    }
    asked_.push_back({DialogKind::PrinterSetup,
                      {},
                      request.flags,
                      accepted ? answer->text : QString(),
                      accepted,
                      answer.has_value()});
    return accepted;
}

} // namespace platform::ui
