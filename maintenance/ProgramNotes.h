#pragma once

// Text files the maintenance commands leave for the user (a backup's mark and its list of what it left
// out, the list of photos an append could not bring): each begins with a line of the program's own, so a
// file of that name that does not is the user's and is left alone. And the few names of a long list that
// a message box shows.

#include <QString>
#include <QStringList>

namespace maintenance {

// A note of the program's at path: a plain file, no link, that begins with the program's line.
bool IsProgramNote(const QString& path);
// Writes a note of the program's at path (a new name renamed over it, never through a link); a file there
// that is not the program's is left as it is: false.
bool WriteProgramNote(const QString& path, const QString& text);
// Removes the note at path when it is the program's.
void RemoveProgramNote(const QString& path);
// Writes the note as fileName into the first of folders where it can be written; its path, or empty.
QString WriteProgramNoteInto(const QStringList& folders, const QString& fileName, const QString& text);

// The first shown names, and a line "... and n more" for the rest ("DB117").
QStringList FirstNames(const QStringList& names, int shown);
// Names in a box that gives the path of a list of all of them, and where no list could be written.
inline constexpr int kNamesInBox = 5;
inline constexpr int kNamesWithoutList = 4 * kNamesInBox;

} // namespace maintenance
