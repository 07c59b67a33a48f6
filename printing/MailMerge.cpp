#include "printing/MailMerge.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <vector>

namespace printing {

QString txtPrintText;

namespace {

constexpr int16_t kSignatureToken = 8;
const QString kOpen = QStringLiteral("<<");
const QString kClose = QStringLiteral(">>");

// Values add at most this many characters to a text (the longest a description can be); once they have,
// the remaining tokens stay as written. A value counts whole as it goes in, its own tokens included, so
// values of values that come to nothing still use it up: the work is bounded along with the text.
constexpr qsizetype kMaxInserted = 32000;

// The list positions whose values a text came from, one bit each (only positions up to 18 have values).
using Origin = uint32_t;

Origin Bit(int16_t listIndex)
{
    return listIndex >= 0 && listIndex < 32 ? Origin{1} << listIndex : Origin{0};
}

// A value gone into the text still to be read: it ends tail characters before that text's end (so text
// read off the front never moves it), and the list positions whose expansion it came from.
struct InsertedValue {
    qsizetype tail;
    Origin within;
};

// The list position of a token's name, or -1.
int16_t FindTokenName(QStringView name)
{
    const QStringList& names = settings::arrInsertTexts;
    for (qsizetype i = 0; i < names.size() && i <= INT16_MAX; ++i) {
        if (names.at(i) == name) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// The value a token of list position listIndex stands for (empty for 7, 12 and every position past 18).
QString TokenValue(int16_t listIndex)
{
    using appraisaldb::curClient;
    using appraisaldb::curJewelry;
    switch (listIndex) {
    case 0:
        return curClient.txtFirst;
    case 1:
        return curClient.txtMI;
    case 2:
        return curClient.txtLast;
    case 3:
        return curClient.txtStreet;
    case 4:
        return curClient.txtCity;
    case 5:
        return curClient.txtState;
    case 6:
        return curClient.txtZip;
    case 8:
        return appraisaldb::curLogin.txtName;
    case 9:
        return settings::lyoCompany.Value;
    case 10:
        return settings::lyoAddress.Value;
    case 11:
        return appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today()));
    case 13:
        return curJewelry.txtCertNo;
    case 14:
        return curJewelry.txtAppraisal_Type;
    case 15:
        return curJewelry.txtJewelry;
    case 16:
        return curJewelry.txtDesc;
    case 17:
        return appshell::FormatMoney(curJewelry.numGrand_Total_Value);
    case 18:
        return curClient.txtSalut;
    default:
        return {};
    }
}

QString Label(int number)
{
    return number < settings::arrPrtLabels.size() ? settings::arrPrtLabels.at(number) : QString();
}

// The element PrintWrapped reads the running text from for the component being printed.
settings::PrintItem& RunningTextElement()
{
    if (numPrintComponent >= 0 && numPrintComponent <= 2) {
        return settings::lyoExtras[static_cast<std::size_t>(numPrintComponent)];
    }
    return settings::lyoText;
}

} // namespace

int16_t FindMailMergeToken(const QString& token)
{
    return FindTokenName(QStringView(token).mid(2, token.size() - 4));
}

void ReplaceMailMergeToken(int16_t position, int16_t length, int16_t listIndex)
{
    const QString value = TokenValue(listIndex);
    txtPrintText.remove(position - 1, length);
    if (!value.isEmpty()) {
        txtPrintText.insert(position - 1, value);
    }
}

void ExpandMailMerge(bool textOnly)
{
    // While it runs, txtPrintText holds the text still to be read, and each token is replaced at its front,
    // so what was read never moves again; the text read gathers in done. A value is read next, so its own
    // tokens expand too.
    QString done;
    done.reserve(txtPrintText.size());
    std::vector<InsertedValue> values;
    qsizetype inserted = 0;
    qsizetype start = 0;
    // Once the values have come to the bound, every token left stays as written.
    while (inserted < kMaxInserted) {
        const qsizetype open = txtPrintText.indexOf(kOpen, start);
        if (open < 0) {
            break;
        }
        const qsizetype close = txtPrintText.indexOf(kClose, open + 2);
        if (close < 0) {
            break; // an unclosed "<<" ends the expansion
        }
        const qsizetype length = close + 2 - open;
        while (!values.empty() && txtPrintText.size() - values.back().tail <= open) {
            values.pop_back(); // read to its end
        }
        const Origin within = values.empty() ? 0 : values.back().within;
        const int16_t index = FindTokenName(QStringView(txtPrintText).mid(open + 2, length - 4));
        if (index < 0 || (within & Bit(index)) != 0) {
            // It stays as written; a token may still begin inside it ("<<<<Last Name>>").
            start = open + 2;
            continue;
        }
        done += QStringView(txtPrintText).first(open);
        txtPrintText.remove(0, open);
        start = 0;
        if (index == kSignatureToken && !textOnly) {
            PrintTextBlock(done);
            done.clear();
            PrintLetterSignature();
        }
        // A value that ends inside the token goes with it.
        while (!values.empty() && txtPrintText.size() - values.back().tail < length) {
            values.pop_back();
        }
        const qsizetype tail = txtPrintText.size() - length;
        ReplaceMailMergeToken(1, static_cast<int16_t>(length), index);
        inserted += txtPrintText.size() - tail;
        values.push_back({tail, within | Bit(index)});
    }
    txtPrintText.prepend(done);
}

void PrintTextBlock(const QString& text)
{
    settings::lyoLabel.Value.clear();
    settings::lyoLabel.Align = 0;
    RunningTextElement().Value = text;
    PrintWrapped(false, false, numLeftX, 0);
}

void PrintLetterSignature()
{
    const int16_t align = settings::lyoSignature.Align;
    settings::lyoSignature.Align = 0;
    PrintSignatureImage();
    settings::lyoSignature.Align = align;
    MoveBelowPicture();
}

void PrintJewelryDescription()
{
    settings::lyoLabel.Value = Label(3);
    settings::lyoLabel.Align = 0;
    txtPrintText = appraisaldb::curJewelry.txtDesc;
    ExpandMailMerge(true);
    RunningTextElement().Value = txtPrintText;
    PrintWrapped(true, true, numSubTitleX, 0);
}

} // namespace printing
