#pragma once

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace printingtest {

using platform::printer::RecordingTarget;
using Kind = RecordingTarget::Kind;

inline settings::PrintItem Element(double size, int16_t align = 3)
{
    settings::PrintItem item;
    item.Printme = -1;
    item.FontName = QStringLiteral("Arial");
    item.FontSize = static_cast<float>(size);
    item.Align = align;
    return item;
}

// A text drawn, with its top left and page.
struct Placed {
    QString text;
    double x;
    double y;
    int page;
    bool operator==(const Placed&) const = default;
};

inline void PrintTo(const Placed& p, std::ostream* out)
{
    *out << '"' << p.text.toStdString() << "\" at (" << p.x << ", " << p.y << ") page " << p.page;
}

// The engine printing on a recording printer of Letter paper, measured by the stub: 12 points give
// 120 twips a character and 240 a line. Inches; margins top 1, bottom 0.5, left 1, right 0.5; the value
// column 1.5 inches in: text from 1440 to 10080, values from 3600, the body ends at 14400.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::ClearCurrentJewelry();
        printing::ResetPageEngine();
        appshell::txtCurrencySymbol = QStringLiteral("$");
        printer.SetMetrics(&stub);
        printer.UseRecording(&recording, platform::printer::PaperGeometry{12240, 15840, 0, 0});
        printing::UsePrinterObject(&printer);
        printing::objPrintTarget = &printer;

        settings::lyoText = Element(12);
        settings::lyoLabel = Element(12);
        settings::lyoDisclaimer = Element(10, 2);
        settings::lyoDisclaimer.Printme = 0;
        for (auto& extra : settings::lyoExtras) {
            extra = Element(12, 0);
        }
        settings::arrPrtLabels = QStringList(120, QString());
        settings::arrPrtLabels[9] = QStringLiteral("Value: ");
        settings::PageSetup& setup = settings::CurrentPageSetup;
        setup.Print_Units = 0;
        setup.Top_Margin = 1;
        setup.Bottom_Margin = 0.5F;
        setup.Left_Margin = 1;
        setup.Right_Margin = 0.5F;
        setup.SubTitle_Indent = 1.5F;
        setup.Summary_Indent = 2;
        printing::numPrintComponent = 3;
        printing::numPageNumber = 1;
        printing::ComputePageLayout();
        printer.CurrentY = printing::numTopY;

        // The frame's routines, recorded by name.
        auto& frame = printing::PageFrame();
        const auto note = [this](const char* name) {
            return [this, name] { called.append(QString::fromLatin1(name)); };
        };
        frame.PrintLogo = note("logo");
        frame.PrintListPageHeader = note("list header");
        frame.PrintCustomerLine = note("customer");
        frame.PrintClientAddress = note("address");
        frame.PrintDateAndPageLines = note("date and page");
        frame.PrintCertificateNumberLine = note("certificate number");
        frame.PrintPageHeader = [this] {
            called.append(QStringLiteral("header"));
            printing::numFooterHeight = 0;
            printer.CurrentY = printing::numTopY;
        };
    }
    void TearDown() override
    {
        printing::ResetPageEngine();
        printing::UsePrinterObject(nullptr);
        settings::ClearSettingsValues();
        appshell::txtCurrencySymbol.clear();
    }

    // The next case on a sheet of its own: the texts that stood on the last one no longer count.
    void NewSheet() { printer.KillDoc(); }

    std::vector<Placed> Placements() const
    {
        std::vector<Placed> result;
        for (const auto& d : recording.Of(Kind::Text)) {
            result.push_back({d.text, d.from.x(), d.from.y(), d.page});
        }
        return result;
    }

    platform::printer::StubTextMetrics stub;
    RecordingTarget recording;
    platform::printer::Printer printer;
    QStringList called;
};

} // namespace printingtest
