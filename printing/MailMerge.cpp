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

// Each character of the text being expanded carries the list positions whose expansion it came from,
// one bit each (only positions up to 18 have values).
using Origin = uint32_t;

Origin Bit(int16_t listIndex)
{
    return listIndex >= 0 && listIndex < 32 ? Origin{1} << listIndex : Origin{0};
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
    const QString name = token.mid(2, token.size() - 4);
    const QStringList& names = settings::arrInsertTexts;
    for (qsizetype i = 0; i < names.size() && i <= INT16_MAX; ++i) {
        if (names.at(i) == name) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

void ReplaceMailMergeToken(int position, int length, int16_t listIndex)
{
    const QString value = MailMergeValue(listIndex);
    txtPrintText = appshell::DeleteText(txtPrintText, position, length);
    if (!value.isEmpty()) {
        txtPrintText = appshell::InsertText(txtPrintText, position, value);
    }
}

void ExpandMailMerge(bool textOnly)
{
    std::vector<Origin> origins(static_cast<std::size_t>(txtPrintText.size()), 0);
    qsizetype start = 0;
    for (;;) {
        qsizetype open = txtPrintText.indexOf(kOpen, start);
        if (open < 0) {
            return;
        }
        const qsizetype close = txtPrintText.indexOf(kClose, open + 2);
        if (close < 0) {
            return; // an unclosed "<<" ends the expansion
        }
        const qsizetype length = close + 2 - open;
        const int16_t index = FindMailMergeToken(txtPrintText.mid(open, length));
        Origin origin = 0;
        for (qsizetype i = open; i < open + length; ++i) {
            origin |= origins[static_cast<std::size_t>(i)];
        }
        if (index < 0 || (origin & Bit(index)) != 0) {
            // Not a token, or one inside its own value: it stays as written. A token may still begin
            // inside it ("<<<<Last Name>>").
            start = open + 2;
            continue;
        }
        if (index == kSignatureToken && !textOnly) {
            const QString before = txtPrintText.left(open);
            txtPrintText.remove(0, open);
            origins.erase(origins.begin(), origins.begin() + open);
            PrintTextBlock(before);
            PrintLetterSignature();
            open = 0;
            start = 0;
        }
        const qsizetype sizeBefore = txtPrintText.size();
        ReplaceMailMergeToken(static_cast<int>(open + 1), static_cast<int>(length), index);
        const qsizetype inserted = txtPrintText.size() - (sizeBefore - length);
        const auto at = origins.begin() + open;
        origins.insert(origins.erase(at, at + length), static_cast<std::size_t>(inserted), origin | Bit(index));
        // The search passes over the inserted value, so tokens inside it expand as well.
    }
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
