#pragma once

// The photo converter's side of the clipboard exchange, run in this process: as soon as the system puts
// a command on the clipboard, the converter's own session answers it (unpacking the file), or, when
// silent, leaves it unanswered. For the upgrade tests and the upgrade benchmark.

#include "appshell/ConverterExchange.h"
#include "programs/lzh/ConverterSession.h"

#include <QStringList>

namespace oldappraisal {

class InProcessConverter : public appshell::ConverterClipboard {
public:
    explicit InProcessConverter(const QString& folder) : session_(folder) {}
    bool Clear() override;
    bool SetText(const QString& text) override;
    bool ReadText(QString& out) override;

    bool silent = false;
    QString text;
    QStringList written;
    double converterMilliseconds = 0; // spent answering (unpacking and writing pictures)

private:
    lzh::ConverterSession session_;
};

} // namespace oldappraisal
