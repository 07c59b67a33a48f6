// The mail merge of the worst client the client form can store: every name and address field full of the
// next field's tokens, in a description of eight names. Expanded alone, and expanded and printed as the
// certificate's description line (measured with the fonts themselves), against the same replacements
// made with plain QString operations.

#include "GuiBenchMain.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"
#include "printing/MailMerge.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The label and the text of the description line both use this, so they differ in nothing but the
// size passed in.
settings::PrintItem Element(float size)
{
    settings::PrintItem item;
    item.Printme = -1;
    item.FontName = QStringLiteral("Arial");
    item.FontSize = size;
    item.Align = 3;
    return item;
}

// Eight sentences of 28 characters make 224 characters before the merge. The static keeps the
// repeating out of the timed loops.
const QString& Description()
{
    static const QString description = QStringLiteral("Ring for <<Customer Name>>. ").repeated(8);
    return description;
}

// Each field holds tokens of the next, so one customer name would grow to 6 x 8 x 10 x 8 x 5 =
// 19,200 middle initials if nothing stopped it. The static runs the setup once, however often the
// benchmarks call it.
void SetUpClient()
{
    static const bool done = [] {
        // These names must match the tokens in the fields below and in RawMerge, or the two
        // expansions give different texts.
        settings::arrInsertTexts = {QStringLiteral("Customer Name"),
                                    QStringLiteral("MI"),
                                    QStringLiteral("Last Name"),
                                    QStringLiteral("Street"),
                                    QStringLiteral("City"),
                                    QStringLiteral("State"),
                                    QStringLiteral("Zip")};
        appraisaldb::ClientRecord& client = appraisaldb::curClient;
        client.txtFirst = QStringLiteral("<<Last Name>>").repeated(6);
        client.txtLast = QStringLiteral("<<Street>>").repeated(8);
        client.txtStreet = QStringLiteral("<<City>>").repeated(10);
        client.txtCity = QStringLiteral("<<State>>").repeated(8);
        client.txtState = QStringLiteral("<<Zip>>").repeated(5);
        client.txtZip = QStringLiteral("<<MI>>");
        // The chain ends here: the value holds no token, so no field leads back to itself.
        client.txtMI = QStringLiteral("Q");
        appraisaldb::curJewelry.txtDesc = Description();
        return true;
    }();
    (void)done;
}

void ExpandDescription(benchmark::State& state)
{
    SetUpClient();
    qsizetype length = 0;
    for (auto _ : state) {
        // The merge replaces the text in place, so each round has to start from the unexpanded
        // description; otherwise the later rounds would work on text already merged.
        printing::txtPrintText = Description();
        printing::ExpandMailMerge(true);
        length = printing::txtPrintText.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(ExpandDescription)->Unit(benchmark::kMicrosecond);

// The raw side: the same replacements with plain QString operations over the same fields, each value's
// own tokens replaced as it goes in, until the values inserted come to the merge's bound (32,000
// characters); the tokens after that stay as written.
struct RawField {
    // Stored with its angle brackets, so one comparison at the opening brackets settles the match
    // and the size gives the characters to skip.
    QString token;
    QString value;
};

// Works depth first: it copies the text before a token, then calls itself on the token's value,
// which appends to the same out. The count of inserted characters is shared by all levels, so the
// bound holds for the whole merge. It is tested before an insertion, so the last value may carry
// the count past 32,000.
void RawExpand(const QString& text, const std::vector<RawField>& fields, QString& out, qsizetype& inserted)
{
    qsizetype from = 0;
    while (inserted < 32000) {
        const qsizetype open = text.indexOf(QLatin1String("<<"), from);
        if (open < 0) {
            break;
        }
        const RawField* field = nullptr;
        // The first match is taken; the order does not matter, since each token ends in its own
        // closing brackets and none is the beginning of another.
        for (const RawField& f : fields) {
            if (QStringView(text).mid(open).startsWith(f.token)) {
                field = &f;
                break;
            }
        }
        // Brackets that open no known token are ordinary text: both characters are copied and the
        // search goes on behind them, so "<<Foo>>" comes out unchanged.
        if (!field) {
            out += QStringView(text).mid(from, open + 2 - from);
            from = open + 2;
            continue;
        }
        out += QStringView(text).mid(from, open - from);
        from = open + field->token.size();
        // Counted before the recursion, so the nested calls already see it. The value counts in
        // full, its own tokens included: the first name adds 6 x 13 = 78.
        inserted += field->value.size();
        RawExpand(field->value, fields, out, inserted);
    }
    // Reached with no token left or with the bound met; in the second case the remaining tokens
    // are copied as written, at every level on the way back.
    out += QStringView(text).mid(from);
}

QString RawMerge()
{
    const appraisaldb::ClientRecord& client = appraisaldb::curClient;
    // The values are copied on the first call and kept, so SetUpClient must have run before it.
    static const std::vector<RawField> fields = {
        {QStringLiteral("<<Customer Name>>"), client.txtFirst}, {QStringLiteral("<<MI>>"), client.txtMI},
        {QStringLiteral("<<Last Name>>"), client.txtLast},      {QStringLiteral("<<Street>>"), client.txtStreet},
        {QStringLiteral("<<City>>"), client.txtCity},           {QStringLiteral("<<State>>"), client.txtState},
        {QStringLiteral("<<Zip>>"), client.txtZip}};
    QString out;
    qsizetype inserted = 0;
    RawExpand(Description(), fields, out, inserted);
    return out;
}

void RawReplaceOfTheSameFields(benchmark::State& state)
{
    SetUpClient();
    printing::txtPrintText = Description();
    printing::ExpandMailMerge(true);
    // The times compare only if both sides produce the same text, so this is checked once, outside
    // the measurement.
    if (RawMerge() != printing::txtPrintText) {
        state.SkipWithError("the raw replacements give another text than the merge");
        return;
    }
    qsizetype length = 0;
    for (auto _ : state) {
        const QString text = RawMerge();
        length = text.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(RawReplaceOfTheSameFields)->Unit(benchmark::kMicrosecond);

// The description line of a certificate, expanded and word-wrapped over its pages.
void PrintDescription(benchmark::State& state)
{
    SetUpClient();
    platform::printer::QtTextMetrics metrics;
    platform::printer::RecordingTarget recording;
    platform::printer::Printer printer;
    printer.SetMetrics(&metrics);
    // At 1440 units to the inch this is 8.5 by 11 inches, with no offset.
    printer.UseRecording(&recording, platform::printer::PaperGeometry{12240, 15840, 0, 0});
    printing::UsePrinterObject(&printer);
    printing::objPrintTarget = &printer;
    settings::lyoText = Element(11);
    settings::lyoLabel = Element(11);
    settings::CurrentPageSetup.Top_Margin = 1;
    settings::CurrentPageSetup.Bottom_Margin = 0.5F;
    settings::CurrentPageSetup.Left_Margin = 1;
    settings::CurrentPageSetup.Right_Margin = 0.5F;
    settings::CurrentPageSetup.SubTitle_Indent = 1.5F;
    printing::numPrintComponent = 3;
    // Comes after the margins and the indent are set and before numTopY is read in the loop.
    printing::ComputePageLayout();
    int pages = 0;
    for (auto _ : state) {
        // Without this the recording would grow with each round, and the page count would cover
        // all rounds instead of one.
        recording.Clear();
        // Each round starts at the top of the page; continuing from where the last one ended would
        // change the page breaks.
        printer.CurrentY = printing::numTopY;
        printing::PrintJewelryDescription();
        printer.EndDoc();
        pages = recording.PageCount();
    }
    state.counters["pages"] = pages;
    // Both globals point at the local printer, which is gone once this function returns.
    printing::UsePrinterObject(nullptr);
    printing::objPrintTarget = nullptr;
}
BENCHMARK(PrintDescription)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunGuiBenchmarks(argc, argv);
}
