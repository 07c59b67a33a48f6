#pragma once

// The machine a program prints on: the default printer the platform's printer set-up gives (none: no
// printer installed) and the user's locale. While one stands, the printer object finds that printer, and
// the program's printer starts afresh as in a program just started there; at its end the tests' own
// (no printer, a US locale) are back.

#include "platform/printer/Printer.h"
#include "platform/profile/Locale.h"
#include "tests/support/PdfWords.h"

#include <QLocale>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

class MachinePrinters {
public:
    MachinePrinters(std::optional<platform::printer::InstalledPrinter> printer, const QLocale& locale)
    {
        previous_ = platform::printer::SetDefaultPrinterFinder([printer] { return printer; });
        platform::profile::PinMeasurementLocale(locale);
        platform::printer::Printer::ResetProgram();
    }
    ~MachinePrinters()
    {
        platform::printer::SetDefaultPrinterFinder(previous_);
        platform::profile::PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::printer::Printer::ResetProgram();
    }
    MachinePrinters(const MachinePrinters&) = delete;
    MachinePrinters& operator=(const MachinePrinters&) = delete;

private:
    platform::printer::DefaultPrinterFinder previous_;
};

// A machine and the paper a job there goes out on, in points.
struct PaperCase {
    const char* name;
    std::optional<platform::printer::InstalledPrinter> printer;
    QLocale locale;
    QSizeF paper;
};

inline std::vector<PaperCase> PaperCases()
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Point);
    const platform::printer::InstalledPrinter office{QStringLiteral("Office A4"), QPageSize(QPageSize::A4)};
    return {
        {"a printer on A4 in a US locale", office, QLocale(QStringLiteral("en_US")), a4},
        {"no printer, German locale", std::nullopt, QLocale(QStringLiteral("de_DE")), a4},
        {"no printer, British locale", std::nullopt, QLocale(QStringLiteral("en_GB")), a4},
        {"no printer, US locale", std::nullopt, QLocale(QStringLiteral("en_US")), letter},
    };
}

// The paper in points of a page so wide and high in twips.
inline QSizeF PaperPoints(const platform::printer::PaperGeometry& paper)
{
    return {paper.width / 20.0, paper.height / 20.0};
}

// Two papers the same within a point.
inline bool SamePaper(const QSizeF& a, const QSizeF& b)
{
    return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
}

// The pages of the PDF file on other paper, one line each; "no page" when it has none.
inline QStringList PagesNotOn(const QString& pdf, const QSizeF& paper)
{
    const std::vector<QSizeF> pages = ReadPdfPageSizes(pdf);
    QStringList others;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!SamePaper(pages[i], paper)) {
            others << QStringLiteral("page %1: %2 x %3").arg(i + 1).arg(pages[i].width()).arg(pages[i].height());
        }
    }
    return pages.empty() ? QStringList{QStringLiteral("no page")} : others;
}

// The job run on each machine of PaperCases (run counts from 1), the program's printer started afresh there;
// before the job, with no dialog opened, that printer's paper is the machine's.
inline void OnEveryMachine(const std::function<void(const PaperCase& machine, int run)>& job)
{
    int run = 0;
    for (const PaperCase& machine : PaperCases()) {
        SCOPED_TRACE(machine.name);
        const MachinePrinters printers(machine.printer, machine.locale);
        const platform::printer::Printer& printer = platform::printer::Printer::Program();
        EXPECT_TRUE(SamePaper(PaperPoints(printer.Paper()), machine.paper))
            << printer.Width() << " x " << printer.Height() << " twips";
        job(machine, ++run);
    }
}

} // namespace testsupport
