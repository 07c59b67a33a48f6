#pragma once

// The checks of a step form's Next on plain values: the failing conditions in screen order, each a
// warning (a message key with one extra line) or a Yes/No question on a label. The form runs them.

#include <QString>
#include <QStringList>

#include <cstdint>

#include <vector>

class QWidget;

namespace items {

struct Check {
    enum class Kind { Warning, Question };
    Kind kind = Kind::Warning;
    QString key;
    QString extra; // the warning's extra line; a question's text is the label alone
    QString focus; // objectName of the control that gets the focus after a warning ("" leaves it)
};

using Checks = std::vector<Check>;

inline Check Warning(const QString& key, const QString& focus, const QString& extra = QString())
{
    return {Check::Kind::Warning, key, extra, focus};
}
inline Check Question(const QString& key, const QString& focus = QString())
{
    return {Check::Kind::Question, key, QString(), focus};
}

// Shows the checks in order: the first warning ends the run with false; a question answered No ends
// it with false (focus as given), Yes goes on. True when the run reaches the end.
bool RunChecks(QWidget* form, const Checks& checks);

// A chosen option of a group with its "other..." text; index -1 for none.
struct Choice {
    int16_t index = -1;
    QString other;
};

// A stored choice as the form shows it: codes outside 0 to count - 1 show no choice.
Choice LoadChoice(int16_t stored, const QString& text, int16_t other, int count);
// The code differs, or "other..." is chosen and its text differs.
bool ChoiceChanged(const Choice& choice, int16_t stored, const QString& text, int16_t other);
// Code and text: "" for none, the typed text for "other...", else the option's caption.
void StoreChoice(const Choice& choice, const QStringList& captions, int16_t other, int16_t& num, QString& txt);
// "other..." chosen with nothing but blanks typed.
bool ChoiceLeftBlank(const Choice& choice, int16_t other);
// A flag of a record or list entry counts as set when it is not 0.
bool IsSet(int16_t flag);

// The leading number of a text read plainly: blanks skipped, "." the only decimal point.
float PlainNumber(const QString& text);

// A whole number from a reading, halves to the even neighbour; out of the 16-bit range gives 0.
int16_t WholeNumber(float value);

// Single-precision comparison with inclusive bounds.
bool InRange(float value, float low, float high);

} // namespace items
