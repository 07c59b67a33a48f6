#include "platform/ui/Dialogs.h"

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

class QtDialogs : public DialogService {
public:
    QString openFile(const FileDialogRequest& request) override { return run(request, false); }
    QString saveFile(const FileDialogRequest& request) override { return run(request, true); }

    QString selectFolder(const FileDialogRequest& request) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title, startPath(request));
    }

    bool printerSetup(const PrinterSetupRequest& request, QPrinter* printer) override
    {
        (void)request;
        QPrinter fallback;
        QPrintDialog dialog(printer ? printer : &fallback, QApplication::activeWindow());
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

private:
    static QString run(const FileDialogRequest& request, bool save)
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        const QStringList filters = QtNameFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            const int index = request.filterIndex - 1;
            dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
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
        if (save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            if (!(request.flags & DialogFlag::OverwritePrompt)) {
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
            }
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return dialog.selectedFiles().constFirst();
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
    const bool accepted = answer && answer->accepted && !answer->text.isEmpty();
    const QString path = accepted ? answer->text : QString();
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
    const bool accepted = answer && answer->accepted;
    if (accepted && printer && !answer->text.isEmpty()) {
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
