/*
 * Hands documents, programs and beeps to the desktop, or to a replacement function when one is
 * set. The replacements live in function-local statics that start empty and are looked at on each
 * call, so a setter works from the next call on. DocumentUrl settles what a text means before
 * OpenDocument passes it on.
 */
#include "platform/system/Desktop.h"

#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace platform::system {
namespace {

DocumentOpener& Opener()
{
    static DocumentOpener opener;
    return opener;
}

ProgramStarter& Starter()
{
    static ProgramStarter starter;
    return starter;
}

BeepHandler& BeepFunction()
{
    static BeepHandler handler;
    return handler;
}

} // namespace

QUrl DocumentUrl(const QString& documentOrAddress)
{
    const QString text = documentOrAddress.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // An existing file wins over an address of the same spelling; a relative name is looked up
    // from the current folder.
    const QFileInfo file(QDir::fromNativeSeparators(text));
    if (file.exists()) {
        return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        // Without a scheme this text would parse as a relative path and be turned away by the
        // scheme test below.
        return QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    }
    // A plain word such as "report" also parses as a valid URL, but its scheme has size 0, so it
    // ends as an empty URL.
    const QUrl url(text, QUrl::StrictMode);
    // A scheme of one letter is a drive ("C:/…"), not an address.
    if (url.isValid() && url.scheme().size() > 1) {
        return url;
    }
    return {};
}

bool OpenDocument(const QString& documentOrAddress)
{
    const QUrl url = DocumentUrl(documentOrAddress);
    if (url.isEmpty()) {
        return false;
    }
    // Asked before the GUI test, so a replacement also serves a console run.
    if (Opener()) {
        return Opener()(url);
    }
    // The desktop services need the GUI application; a console run cannot open anything.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty()) {
        return false;
    }
    if (Starter()) {
        return Starter()(program, arguments, workingFolder);
    }
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString FindProgram(const QString& name)
{
    for (const QString& folder : {ProgramFolder(), QCoreApplication::applicationDirPath()}) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        // An empty folder would turn the candidate into "/name" at the root, hence the test on the
        // folder as well.
        if (!folder.isEmpty() && candidate.isFile()) {
            return candidate.absoluteFilePath();
        }
    }
    return name;
}

void Beep()
{
    // Without a handler the call does nothing.
    if (BeepFunction()) {
        BeepFunction()();
    }
}

void SetDocumentOpener(DocumentOpener opener)
{
    Opener() = std::move(opener);
}

void SetProgramStarter(ProgramStarter starter)
{
    Starter() = std::move(starter);
}

void SetBeepHandler(BeepHandler handler)
{
    BeepFunction() = std::move(handler);
}

} // namespace platform::system
