/*
 * Writes a text in double quotes, and a list as quoted items in brackets.
 */
#pragma once

// Lets GoogleTest print Qt texts readably in failure messages.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds PrintTo through the argument's namespace, so these stand in Qt's.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    }
    *out << ']';
}
QT_END_NAMESPACE
