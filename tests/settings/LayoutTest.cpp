/*
 * Checks how the page layouts of kinds 3 and 4 are loaded from the settings and copied between
 * sets. LoadLayoutSet reads the rows whose keys begin with the kind's digit, and fills both the
 * current lyo globals and LayoutSets[kind]. Some values are worked out on the way: company,
 * address and signature can be replaced, certificate number and footer are split, and a printed
 * logo is written to the BMPS folder. Tests edit rows first and then load, because changes in the
 * database reach the globals only through a load.
 */
#include "settings/LayoutSets.h"

#include "tests/settings/SettingsFixture.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace settings;
using namespace settingstest;

namespace {

class LayoutSetsTest : public SettingsDbTest {
protected:
    // The key goes between single quotes as it is, so it must not contain one.
    static QString Row(const QString& key) { return QStringLiteral("Parameter_Id = '%1'").arg(key); }
    void SetLayout(const char* key, const char* column, const jet::Value& value)
    {
        SetColumn(QStringLiteral("3Layout"), Row(QString::fromLatin1(key)), QString::fromLatin1(column), value);
    }
    // LoadLayoutSet needs the database open. It is closed again each time, so a test can change
    // rows between two loads.
    void Load(int16_t kind)
    {
        OpenSettingsDb(dbPath);
        LoadLayoutSet(kind);
        CloseSettingsDb();
    }
    QString LogoFile(const char* name) const
    {
        return home.filePath(QStringLiteral("BMPS/") + QString::fromLatin1(name));
    }
    // Returns empty bytes for a file that cannot be opened, so a missing and an empty file look
    // alike here.
    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(LayoutSetsTest, FontSizesBelowOneLoadAsTwelve)
{
    // The limit itself is kept: 1.0 stays 1.0, while 0.5, zero and negative sizes become 12.
    const struct {
        float stored;
        float loaded;
    } cases[] = {{0.0f, 12.0f}, {0.5f, 12.0f}, {1.0f, 1.0f}, {-3.0f, 12.0f}, {9.5f, 9.5f}};
    for (const auto& c : cases) {
        SetLayout("3Title", "FontSize", c.stored);
        Load(3);
        EXPECT_FLOAT_EQ(lyoTitle.FontSize, c.loaded) << c.stored;
        // The loaded set must hold the corrected size too, or selecting it later would bring the
        // bad one back. Index 3 is the title.
        EXPECT_FLOAT_EQ(LayoutSets[3][3].FontSize, c.loaded) << c.stored;
    }
}

TEST_F(LayoutSetsTest, ElementsCarryEveryColumnAndNoUnderline)
{
    SetLayout("3Label", "FontColor", int32_t{0x00FF8040});
    SetLayout("3Label", "Value", jet::Value::Null());
    // Set beforehand, so that the 0 expected below can only come from the load.
    lyoLabel.FontUnderline = -1;
    Load(3);
    // A Null text column loads as an empty string.
    EXPECT_EQ(lyoLabel.Value, QString());
    EXPECT_EQ(lyoLabel.FontColor, 0x00FF8040);
    // Flags keep the database's form of true, which is -1 and not 1.
    EXPECT_EQ(lyoLabel.FontBold, -1);
    EXPECT_EQ(lyoLabel.FontUnderline, 0);
    EXPECT_EQ(lyoTitle.Value, QStringLiteral("Appraisal"));
    EXPECT_EQ(lyoTitle.FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(lyoTitle.Align, 2);
    EXPECT_EQ(lyoExtras[1].Printme, -1);
    EXPECT_EQ(lyoExtras[0].Value, QStringLiteral("desc"));
}

TEST_F(LayoutSetsTest, SampleCompanyAndAddressTakeTheOwnersFromTheIniFile)
{
    WriteIni("[Registration]\nCompany=Marlow Fine Jewellery\nAddress=12 High Street, Bath\n");
    // Only an empty value or exactly "Company" and "Address" give way to the ini file. The
    // comparison is case-sensitive, so "company" and "ADDRESS" count as the user's own text and
    // stay.
    const struct {
        const char* company;
        const char* address;
        const char* companyLoaded;
        const char* addressLoaded;
    } cases[] = {
        {"Company", "Address", "Marlow Fine Jewellery", "12 High Street, Bath"},
        {"", "", "Marlow Fine Jewellery", "12 High Street, Bath"},
        {"company", "ADDRESS", "company", "ADDRESS"},
        {"Gold & Co", "1 Main St", "Gold & Co", "1 Main St"},
    };
    for (const auto& c : cases) {
        SetLayout("3Company", "Value", QString::fromLatin1(c.company));
        SetLayout("3Address", "Value", QString::fromLatin1(c.address));
        Load(3);
        EXPECT_EQ(lyoCompany.Value, QString::fromLatin1(c.companyLoaded)) << c.company;
        EXPECT_EQ(lyoAddress.Value, QString::fromLatin1(c.addressLoaded)) << c.address;
    }
    // With no ini file there is no owner to fill in, and the company then loads empty rather than
    // as the sample word.
    QFile::remove(appshell::txtIniFile);
    Load(4);
    EXPECT_EQ(lyoCompany.Value, QString());
}

TEST_F(LayoutSetsTest, CertNoAndFooterAreSplitAtTheirBackslashes)
{
    // The prefix ends at the first backslash and the suffix starts after the second; what stands
    // between them goes to neither. "No. \1000\-A" gives "No. " and "-A". Further backslashes
    // belong to the suffix, and with fewer than two the suffix is empty.
    const struct {
        const char* certNo;
        const char* prefix;
        const char* suffix;
    } certNos[] = {{"No. \\1000\\-A", "No. ", "-A"},
                   {"\\17\\", "", ""},
                   {"AB\\1\\C\\D", "AB", "C\\D"},
                   {"AB\\1", "AB", ""},
                   {"AB", "AB", ""}};
    for (const auto& c : certNos) {
        SetLayout("3CertNo", "Value", QString::fromLatin1(c.certNo));
        Load(3);
        EXPECT_EQ(txtCertNoPrefix, QString::fromLatin1(c.prefix)) << c.certNo;
        EXPECT_EQ(txtCertNoSuffix, QString::fromLatin1(c.suffix)) << c.certNo;
    }

    // The footer is split at its first backslash only, so the right part keeps the second one.
    SetLayout("3Footer", "Value", QStringLiteral("Left\\Right\\more"));
    // Without a backslash the two footer globals are not written at all, unlike the certificate
    // number, whose prefix then takes the whole text.
    SetLayout("4Footer", "Value", QStringLiteral("no backslash"));
    Load(3);
    EXPECT_EQ(txtFooterLeft, QStringLiteral("Left"));
    EXPECT_EQ(txtFooterRight, QStringLiteral("Right\\more"));
    Load(4); // keeps the previous kind's footer texts
    EXPECT_EQ(lyoFooter.Value, QStringLiteral("no backslash"));
    EXPECT_EQ(txtFooterLeft, QStringLiteral("Left"));
    EXPECT_EQ(txtFooterRight, QStringLiteral("Right\\more"));
}

TEST_F(LayoutSetsTest, SignatureIsTheLoggedInAppraiserWhenNamed)
{
    Load(3);
    EXPECT_EQ(lyoSignature.Value, QStringLiteral("Appraiser"));
    // A login without a name is not enough; the signature keeps the text from the settings.
    appraisaldb::curLogin.numLogin_Id = 3;
    appraisaldb::curLogin.txtName = QString();
    Load(3);
    EXPECT_EQ(lyoSignature.Value, QStringLiteral("Appraiser"));
    appraisaldb::curLogin.txtName = QStringLiteral("Jane Doe, GG");
    Load(4);
    EXPECT_EQ(lyoSignature.Value, QStringLiteral("Jane Doe, GG"));
    // The name goes into the stored set as well, where index 5 is the signature, so it is still
    // there when the set is selected later.
    EXPECT_EQ(LayoutSets[4][5].Value, QStringLiteral("Jane Doe, GG"));
}

TEST_F(LayoutSetsTest, MissingLayoutRowsEndWithTheirKeys)
{
    for (const char* key : {"4Footer", "3Appendix", "3Company"}) {
        // The value is saved so that the row can be put back below. Without it, the missing
        // 3Appendix would still stop the load that is meant to fail on 3Company.
        const jet::Value kept =
            ReadColumn(QStringLiteral("3Layout"), Row(QString::fromLatin1(key)), QStringLiteral("Value"));
        DeleteRow(QStringLiteral("3Layout"), Row(QString::fromLatin1(key)));
        OpenSettingsDb(dbPath);
        // The first character of the key decides the kind, so the load is the one that needs the
        // deleted row.
        const FatalErrorInfo fatal = CatchFatal([&] { LoadLayoutSet(key[0] == '3' ? 3 : 4); });
        EXPECT_EQ(fatal.key, QStringLiteral("PM1"));
        EXPECT_EQ(fatal.extra, QString::fromLatin1(key));
        // Only the value is the original one; the other columns get plain defaults, which is
        // enough for the next load to pass this row.
        AddRow(QStringLiteral("3Layout"), {{"Parameter_Id", key},
                                           {"Value", kept},
                                           {"Printme", int16_t{0}},
                                           {"FontName", "Arial"},
                                           {"FontSize", 10.0f},
                                           {"FontBold", int16_t{0}},
                                           {"FontItalic", int16_t{0}},
                                           {"Align", int16_t{0}},
                                           {"FontColor", int32_t{0}}});
    }
}

TEST_F(LayoutSetsTest, PrintedLogoIsExportedFromTheSettings)
{
    Load(3); // not printed in the shipped settings
    EXPECT_FALSE(QFileInfo::exists(LogoFile("3logo.png")));
    QImage box(2, 2, QImage::Format_RGB32);
    box.fill(Qt::red);
    // With no logo file there is nothing to load: the call returns false and leaves the caller's
    // image as it was, still red.
    EXPECT_FALSE(LoadLayoutLogo(3, box));
    EXPECT_EQ(box.pixelColor(0, 0), QColor(Qt::red));

    // Printme decides whether a load exports the logo at all; -1 switches it on.
    SetLayout("3Picture", "Printme", int16_t{-1});
    Load(3);
    // Compared byte by byte, so the picture must pass through the database without being
    // re-encoded.
    EXPECT_EQ(FileBytes(LogoFile("3logo.png")), FileBytes(DataFolder() + QStringLiteral("/art/3logo.png")));
    EXPECT_TRUE(LoadLayoutLogo(3, box));
    EXPECT_EQ(box.size(), QImage(LogoFile("3logo.png")).size());
}

TEST_F(LayoutSetsTest, EmptyLogoColumnLeavesAnExistingFile)
{
    SetLayout("4Picture", "Printme", int16_t{-1});
    // Only the extension of this name is used, with its case kept, so the target is 4logo.BMP.
    SetLayout("4Picture", "Value", QStringLiteral("Shop Logo.BMP"));
    // The row stays but holds no picture for kind 4, so the load has nothing to write.
    SetColumn(QStringLiteral("10Art"), Row(QStringLiteral("Artwork")), QStringLiteral("picPicture4"),
              jet::Value::Null());
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    QFile earlier(LogoFile("4logo.BMP"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier logo");
    earlier.close();
    Load(4);
    // The load must neither empty nor delete the file when there is no picture to replace it.
    EXPECT_EQ(FileBytes(LogoFile("4logo.BMP")), QByteArray("earlier logo"));

    // A missing Artwork row is fatal, while a Null picture column in it is accepted.
    DeleteRow(QStringLiteral("10Art"), Row(QStringLiteral("Artwork")));
    OpenSettingsDb(dbPath);
    EXPECT_EQ(CatchFatal([] { LoadLayoutSet(4); }).extra, QStringLiteral("Artwork"));
}

TEST_F(LayoutSetsTest, LogoFileStaysInBmpsWhateverThePictureValue)
{
    // The file name is built from the kind, "logo" and the extension after the last dot; folders
    // and the rest of the name are dropped. "C:\art\My.Logo.jpg" for kind 4 gives 4logo.jpg. Where
    // a slash follows the last dot, as in "../../evil./", no extension is added, so the path
    // cannot leave BMPS.
    EXPECT_EQ(LayoutLogoPath(QStringLiteral("3"), QStringLiteral("logo.png")), LogoFile("3logo.png"));
    EXPECT_EQ(LayoutLogoPath(QStringLiteral("4"), QStringLiteral("C:\\art\\My.Logo.jpg")), LogoFile("4logo.jpg"));
    EXPECT_EQ(LayoutLogoPath(QStringLiteral("3"), QStringLiteral("x.b/../../../etc/passwd")), LogoFile("3logo"));
    EXPECT_EQ(LayoutLogoPath(QStringLiteral("3"), QStringLiteral("../../evil./")), LogoFile("3logo"));
}

TEST_F(LayoutSetsTest, SelectAndStoreCopyWholeSets)
{
    Load(3);
    Load(4);
    EXPECT_EQ(lyoTitle.Align, 1); // kind 4 is current after loading it
    SelectLayoutSet(3);
    EXPECT_EQ(lyoTitle.Align, 2);
    EXPECT_FLOAT_EQ(lyoCompany.FontSize, 18.0f);
    // The current elements are copies, so editing one must not reach the stored set it was
    // selected from.
    lyoTitle.Value = QStringLiteral("changed");
    EXPECT_EQ(LayoutSets[3][3].Value, QStringLiteral("Appraisal"));
    // Stores the current elements under kind 4, although they were selected from kind 3. The kind
    // names only the target, so set 4 gets the changed title and set 3 keeps its own.
    StoreLayoutSet(4);
    EXPECT_EQ(LayoutSets[4][3].Value, QStringLiteral("changed"));
    EXPECT_EQ(LayoutSets[3][3].Value, QStringLiteral("Appraisal"));

    // Plot limits follow the same rule: changing the current copy leaves set 3 at 9, and storing
    // it puts the 1 into set 4.
    PlotLimitSets[3].Min_Diagram_Plot = 9;
    SelectPlotLimits(3);
    CurrentPlotLimits.Min_Diagram_Plot = 1;
    EXPECT_EQ(PlotLimitSets[3].Min_Diagram_Plot, 9);
    StorePlotLimits(4);
    EXPECT_EQ(PlotLimitSets[4].Min_Diagram_Plot, 1);
    // A kind outside the sets throws instead of reading past the end.
    EXPECT_THROW(SelectPageSetup(5), std::out_of_range);
}

} // namespace
