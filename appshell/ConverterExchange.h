#pragma once

// The exchange with the outside photo converter (the program "lzh" of the program folder), which unpacks
// pictures that old databases kept in a compressed form. The two programs talk through the clipboard:
// every text starts with "VELOR" and a command word ("Init", "Conv" + path, "Shut"); the converter answers
// "Done" or "Eror". The compressed data of one picture are in path + ".cmp"; the converter writes the
// picture to path itself.

#include <QString>

namespace appshell {

inline const QString kConverterPrefix = QStringLiteral("VELOR");
inline const QString kConverterProgram = QStringLiteral("lzh");

// The clipboard as the exchange uses it. Each operation says whether it worked; a failed one is tried
// again after 3 seconds (the clipboard can be held by another program for a moment), up to 10 tries in
// all: then the clipboard is given up with the warning "Cnv1" (the file as its extra text), and every
// command up to the next "Init" returns false without touching it.
class ConverterClipboard {
public:
    virtual ~ConverterClipboard() = default;
    virtual bool Clear() = 0;
    virtual bool SetText(const QString& text) = 0;
    virtual bool ReadText(QString& text) = 0;
};

// The system clipboard (needs a QGuiApplication).
ConverterClipboard& SystemConverterClipboard();
// Installs the clipboard the exchange uses (nullptr: the system clipboard); returns the one it replaces.
ConverterClipboard* SetConverterClipboard(ConverterClipboard* clipboard);

// The folder of the converter's files: the program folder's "BMPS". The converter accepts paths in it
// only.
QString ConverterFolder();

// Puts "VELOR" + command + file on the clipboard (after clearing it), then:
// "Init": starts the converter (found in the program folder, then beside the executable; no shell),
//         without waiting for it; false. An "Init" that cannot be written starts nothing.
// "Conv": waits for the answer (up to 300 one-second tries; "Eror" puts the command on the clipboard once
//         more), then for the file at file (rounds of 300 one-second checks, each round followed by the
//         question of label "35" with caption: Yes gives up); true when the file is there. When the
//         clipboard is given up, true only when the file is already there.
// "Shut" and any other word: false, the text left on the clipboard.
// The waits run through Pause, so windows keep repainting and tests drive them with the pause clock.
bool SendConverterCommand(const QString& command, const QString& file, const QString& caption);

} // namespace appshell
