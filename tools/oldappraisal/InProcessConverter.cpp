/*
 * Answers a clipboard command within SetText itself: the session's answer replaces the text just
 * set, so the next ReadText returns it. When silent, the command stays in place as if no converter
 * were running.
 */
#include "tools/oldappraisal/InProcessConverter.h"

#include <QElapsedTimer>

namespace oldappraisal {

bool InProcessConverter::Clear()
{
    text.clear();
    return true;
}

bool InProcessConverter::SetText(const QString& newText)
{
    text = newText;
    // Logs what the caller sent; answers go into text alone.
    written.append(newText);
    if (!silent) {
        QElapsedTimer timer;
        timer.start();
        QString answer;
        if (session_.Observe(newText, answer) == lzh::ConverterSession::Action::Answer) {
            text = answer;
            session_.Answered(answer);
        }
        converterMilliseconds += double(timer.nsecsElapsed()) / 1e6;
    }
    return true;
}

bool InProcessConverter::ReadText(QString& out)
{
    out = text;
    return true;
}

} // namespace oldappraisal
