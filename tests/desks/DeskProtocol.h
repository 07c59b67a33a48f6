#pragma once

// The lines a desk (a child program) and the test exchange over its standard input and output. The test
// sends one command a line, its words separated by tabs; the desk answers with lines of its own:
//   box <TAB> text        a message box with only OK was shown (and pressed)
//   ask <TAB> text        a question waits: the test answers with "answer <TAB> Yes|No"
//   done <TAB> result     the command is over
//   fail <TAB> text       the command could not be run as written (a wrong name in the test)
// A text's line breaks travel as "\r" and "\n", a backslash as "\\".

#include <QString>
#include <QStringList>

namespace desks {

inline QString Escaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else {
            out += c;
        }
    }
    return out;
}

inline QString Unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('r')   ? QChar(u'\r')
               : next == QLatin1Char('n') ? QChar(u'\n')
               : next == QLatin1Char('t') ? QChar(u'\t')
                                          : next;
    }
    return out;
}

inline QString Line(const QStringList& words)
{
    QStringList escaped;
    for (const QString& word : words) {
        escaped << Escaped(word);
    }
    return escaped.join(QLatin1Char('\t'));
}

inline QStringList Words(const QString& line)
{
    QStringList words;
    for (const QString& word : line.split(QLatin1Char('\t'))) {
        words << Unescaped(word);
    }
    return words;
}

} // namespace desks
