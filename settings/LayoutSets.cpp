/*
 * Loads the print layout of each kind from the settings tables and keeps one stored copy per kind
 * next to a shared current copy. LoadLayoutSet reads the elements into the current lyo variables,
 * adjusts them, writes the logo to a file and stores the result. The Select functions copy a
 * stored set to the current one and the Store functions copy it back, so edits to the current
 * values last only after a Store. All table reads go through the shared rsSettings, which must be
 * open on the right table.
 */
#include "settings/LayoutSets.h"

#include "appraisaldb/LongBinary.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "platform/jet/JetError.h"
#include "platform/system/ProgramFolder.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsLoaders.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace settings {

namespace jet = platform::jet;

namespace {

const QChar kBackslash = QLatin1Char('\\');

QString KindDigit(int16_t kind)
{
    return QString::number(kind);
}

// The key is the kind digit before the name, such as "3Company". Returning the target lets the
// caller pass the loaded item straight on.
PrintItem& LoadElement(const QString& digit, QStringView name, PrintItem& target)
{
    ReadPrintItem(digit + name.toString(), target);
    return target;
}

// A stored Company or Address left as the sample word (case counts) or empty takes the owner's text.
void TakeOwnerTextWhenSample(PrintItem& item, const QString& sample)
{
    if (item.Value.isEmpty() || item.Value == sample)
        item.Value = appshell::ReadIniString(QStringLiteral("Registration"), sample);
}

} // namespace

// Reads from whichever settings table is open, so the caller opens it first. A missing row is
// reported as a fatal error with its key.
void ReadPrintItem(const QString& key, PrintItem& target)
{
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM1"), 0, key);
    try {
        target.Value = TextOrEmpty(rsSettings.Field(QStringLiteral("Value")));
        target.Printme = ToInteger(rsSettings.Field(QStringLiteral("Printme")));
        target.FontName = TextOrEmpty(rsSettings.Field(QStringLiteral("FontName")));
        target.FontSize = ToSingle(rsSettings.Field(QStringLiteral("FontSize")));
        target.FontBold = ToInteger(rsSettings.Field(QStringLiteral("FontBold")));
        target.FontItalic = ToInteger(rsSettings.Field(QStringLiteral("FontItalic")));
        target.Align = ToInteger(rsSettings.Field(QStringLiteral("Align")));
        target.FontColor = ToLong(rsSettings.Field(QStringLiteral("FontColor")));
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    // Underline is not read from the table, and a size below 1, such as 0, becomes 12.
    target.FontUnderline = 0;
    if (target.FontSize < 1)
        target.FontSize = 12;
}

void LoadLayoutSet(int16_t kind)
{
    const QString d = KindDigit(kind);
    (void)LayoutSets[kind]; // a kind other than 3 or 4 throws before anything is read
    // Both kinds share this table; the digit in the key tells their rows apart.
    OpenSettingsTable(QStringLiteral("3Layout"));

    TakeOwnerTextWhenSample(LoadElement(d, u"Company", lyoCompany), QStringLiteral("Company"));
    TakeOwnerTextWhenSample(LoadElement(d, u"Address", lyoAddress), QStringLiteral("Address"));
    LoadElement(d, u"Picture", lyoPicture);
    LoadElement(d, u"Title", lyoTitle);

    LoadElement(d, u"CertNo", lyoCertNo);
    // A value of A\100\B\C gives the prefix A and the suffix B\C: later backslashes stay in the
    // suffix, and the number is not kept here.
    const QStringList certNoParts = lyoCertNo.Value.split(kBackslash);
    // Prefix \ number \ suffix; with fewer backslashes the missing parts are empty.
    txtCertNoPrefix = certNoParts.value(0);
    txtCertNoSuffix = certNoParts.size() > 2 ? certNoParts.mid(2).join(kBackslash) : QString();

    LoadElement(d, u"Signature", lyoSignature);
    // The name of the current login replaces the stored signature text, while font and alignment
    // stay as loaded.
    if (!appraisaldb::curLogin.txtName.isEmpty())
        lyoSignature.Value = appraisaldb::curLogin.txtName;

    LoadElement(d, u"Disclaimer", lyoDisclaimer);
    LoadElement(d, u"Text", lyoText);
    LoadElement(d, u"Label", lyoLabel);

    LoadElement(d, u"Footer", lyoFooter);
    // Only the first backslash divides the footer, so any later one stays in the right part.
    const qsizetype footerSplit = lyoFooter.Value.indexOf(kBackslash);
    if (footerSplit >= 0) {
        txtFooterLeft = lyoFooter.Value.left(footerSplit);
        txtFooterRight = lyoFooter.Value.mid(footerSplit + 1);
    }

    for (std::size_t i = 0; i < kLayoutExtraNames.size(); ++i)
        LoadElement(d, kLayoutExtraNames[i], lyoExtras[i]);
    // Closed before ExportLogoPicture opens another table through the same rsSettings.
    CloseSettingsTable();

    if (lyoPicture.Printme != 0)
        ExportLogoPicture(d);
    // Comes last so that the stored set includes the owner's texts and the signature name put in
    // above.
    StoreLayoutSet(kind);
}

// ExportLogoPicture writes to this path and LoadLayoutLogo reads from it, so both must build it
// here.
QString LayoutLogoPath(const QString& kindDigit, const QString& logoValue)
{
    // Only a plain extension of the file-name part: the value is typed by users and must not lead
    // the file out of BMPS.
    return platform::system::ProgramFile(QStringLiteral("BMPS/") + kindDigit + QStringLiteral("logo") +
                                         appshell::GetFileNameExtension(logoValue));
}

// Uses the current lyoPicture for the extension, so the layout of the same kind must be loaded
// first.
void ExportLogoPicture(const QString& kindDigit)
{
    OpenSettingsTable(QStringLiteral("10Art"));
    if (!FindSettingsRow(QStringLiteral("Artwork")))
        appshell::FatalError(QStringLiteral("PM1"), 0, QStringLiteral("Artwork"));
    const QString path = LayoutLogoPath(kindDigit, lyoPicture.Value);
    QDir().mkpath(platform::system::ProgramFile(QStringLiteral("BMPS")));
    const QString column = QStringLiteral("picPicture") + kindDigit;
    try {
        // An empty column leaves an earlier logo file in use.
        appraisaldb::ExportFieldToFile(rsSettings, column, path);
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();
}

// Copies by position, so CurrentLayoutElement must number the elements in the same order as the
// stored set.
void SelectLayoutSet(int16_t kind)
{
    const LayoutElements& set = LayoutSets[kind];
    for (int i = 0; i < kLayoutElementCount; ++i)
        CurrentLayoutElement(i) = set[static_cast<std::size_t>(i)];
}

void StoreLayoutSet(int16_t kind)
{
    LayoutElements& set = LayoutSets[kind];
    for (int i = 0; i < kLayoutElementCount; ++i)
        set[static_cast<std::size_t>(i)] = CurrentLayoutElement(i);
}

void SelectPageSetup(int16_t kind)
{
    CurrentPageSetup = PageSetups[kind];
}

void StorePageSetup(int16_t kind)
{
    PageSetups[kind] = CurrentPageSetup;
}

void SelectPlotLimits(int16_t kind)
{
    CurrentPlotLimits = PlotLimitSets[kind];
}

void StorePlotLimits(int16_t kind)
{
    PlotLimitSets[kind] = CurrentPlotLimits;
}

bool LoadLayoutLogo(int16_t kind, QImage& picture)
{
    // Counted from 0, the picture follows Company and Address.
    constexpr std::size_t kPictureElement = 2;
    // Read from the stored set, so the logo can be fetched while another kind is the current one.
    const PrintItem& element = LayoutSets[kind][kPictureElement];
    if (element.Printme == 0)
        return false;
    QImage loaded = appshell::ReadPicture(LayoutLogoPath(KindDigit(kind), element.Value));
    if (loaded.isNull())
        return false;
    picture = loaded;
    return true;
}

// Without a printable or readable logo the box keeps the picture it had.
void LoadLayoutLogo(int16_t kind, QLabel& pictureBox)
{
    QImage picture;
    if (LoadLayoutLogo(kind, picture))
        pictureBox.setPixmap(QPixmap::fromImage(picture));
}

} // namespace settings
