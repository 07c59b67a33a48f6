/*
 * Trims and tests text for the plain space alone; tabs and line breaks count as content.
 */
#include "platform/ui/Blanks.h"

namespace platform::ui {

namespace {
constexpr QChar kBlank = QLatin1Char(' ');
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == kBlank) {
        ++first;
    }
    // Stopping at first covers text of blanks only: three spaces give first = 3 and last = 3, so
    // the result is empty.
    while (last > first && text.at(last - 1) == kBlank) {
        --last;
    }
    return text.mid(first, last - first);
}

QString WithoutLeadingBlanks(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == kBlank) {
        ++first;
    }
    return text.mid(first);
}

// Empty text counts as blank.
bool IsBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != kBlank) {
            return false;
        }
    }
    return true;
}

} // namespace platform::ui
