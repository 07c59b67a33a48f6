#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace platform::system {

// Opens a document in the program registered for its type, or a web address ("https://…",
// "mailto:…", "www.…") in the browser. True when the desktop accepted it.
bool OpenDocument(const QString& documentOrAddress);
// What OpenDocument would hand to the desktop; an empty URL when the text is neither an existing file
// nor an address.
QUrl DocumentUrl(const QString& documentOrAddress);

// Starts a program with its arguments, detached, never through a shell. True when it started.
bool StartProgram(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});
// A program of ours: the file of that name in the program folder, else beside the executable, else
// the name as it stands (found on the search path when started).
QString FindProgram(const QString& name);

// The system's default beep.
void Beep();

// Replacements, for tests and for the window layer (which owns the real beep); an empty function
// restores the default.
using DocumentOpener = std::function<bool(const QUrl&)>;
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
using BeepHandler = std::function<void()>;
void SetDocumentOpener(DocumentOpener opener);
void SetProgramStarter(ProgramStarter starter);
void SetBeepHandler(BeepHandler handler);

} // namespace platform::system
