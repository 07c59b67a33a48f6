#include "printing/MailMerge.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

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

// One expansion, built in one pass: the text expanded so far (since the last signature printed) and the
// characters of the values inserted.
struct Expansion {
    bool textOnly = true;
    QString out;
    qsizetype inserted = 0;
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

// Appends text to the expansion with its tokens replaced, however deep values hold values. A token whose
// expansion the text came from (within) stays as written, so no value goes in inside itself.
void ExpandInto(Expansion& expansion, const QString& text, Origin within)
{
    qsizetype copied = 0; // text before this index is in the expansion
    qsizetype start = 0;
    // Once the values have come to the bound, every token left stays as written: the rest goes in as it is.
    while (expansion.inserted < kMaxInserted) {
        const qsizetype open = text.indexOf(kOpen, start);
        if (open < 0) {
            break;
        }
        const qsizetype close = text.indexOf(kClose, open + 2);
        if (close < 0) {
            break; // an unclosed "<<" ends the expansion of this text
        }
        const qsizetype length = close + 2 - open;
        const int16_t index = FindTokenName(QStringView(text).mid(open + 2, length - 4));
        if (index < 0 || (within & Bit(index)) != 0) {
            // It stays as written; a token may still begin inside it ("<<<<Last Name>>").
            start = open + 2;
            continue;
        }
        expansion.out += QStringView(text).mid(copied, open - copied);
        copied = start = close + 2;
        if (index == kSignatureToken && !expansion.textOnly) {
            PrintTextBlock(expansion.out);
            expansion.out.clear();
            PrintLetterSignature();
        }
        // Tokens inside the value expand too.
        const QString value = MailMergeValue(index);
        expansion.inserted += value.size();
        ExpandInto(expansion, value, within | Bit(index));
    }
    expansion.out += QStringView(text).mid(copied);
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

QString MailMergeValue(int16_t listIndex)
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

int16_t FindMailMergeToken(const QString& token)
{
    return FindTokenName(QStringView(token).mid(2, token.size() - 4));
}

void ExpandMailMerge(bool textOnly)
{
    Expansion expansion;
    expansion.textOnly = textOnly;
    expansion.out.reserve(txtPrintText.size());
    ExpandInto(expansion, txtPrintText, 0);
    txtPrintText = expansion.out;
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
