#pragma once

// What the converter does with each new clipboard text. Only texts that start with "VELOR" are commands:
// "Conv" + path unpacks path + ".cmp" into path and answers "VELORDone" or "VELOREror"; "Shut" ends the
// run; "Init" and anything else are left alone. A command is acted on when it appears, once: the same text
// staying on the clipboard is not converted again, but the same command written anew after an answer
// (the programs resend it after "Eror") is. Paths outside the converter's folder are refused ("Eror"), so
// a text that another program puts on the shared clipboard cannot make the converter write elsewhere.

#include <QString>

namespace lzh {

class ConverterSession {
public:
    enum class Action { None, Answer, Shut };

    // folder: the one folder whose files the converter reads and writes.
    explicit ConverterSession(const QString& folder);

    // The clipboard now holds text; answer is set for Action::Answer.
    Action Observe(const QString& text, QString& answer);
    // The converter has put its answer on the clipboard.
    void Answered(const QString& answer) { last_ = answer; }

    bool IsInFolder(const QString& path) const;

private:
    QString folder_;
    QString last_;
};

} // namespace lzh
