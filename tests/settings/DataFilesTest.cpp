// The reading of the data files: each rule of their format refuses a broken file, and no half-written
// database is left behind.

#include "settings/SettingsData.h"

#include "tests/settings/SettingsFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace settings;
using namespace settingstest;

namespace {

// Based on the plain program folder fixture, since these tests build their databases themselves
// from data files.
class SettingsDataFilesTest : public testsupport::ProgramFolderTest {
protected:
    // A copy of the shipped data folder.
    QString CopyData()
    {
        const QString target = home.filePath(QStringLiteral("data"));
        QDirIterator it(DataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The rest of the path keeps its leading slash and subfolder, so a file in text/ lands
            // in text/ of the copy.
            const QString copy = target + source.mid(DataFolder().size());
            // QFile::copy creates no folders, and the iterator lists files only, so the folder has
            // to be made first.
            QDir().mkpath(QFileInfo(copy).path());
            QFile::copy(source, copy);
        }
        return target;
    }
    // Changes every occurrence of the bytes, not just the first. The ASSERTs return from this
    // helper only; the calling test goes on after a failure.
    static void Replace(const QString& file, const QByteArray& from, const QByteArray& to)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // Without this check, a change in the shipped data could turn a case into a replacement
        // that does nothing.
        ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
        bytes.replace(from, to);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(SettingsDataFilesTest, BrokenDataFilesAreRefusedWithTheirPlace)
{
    // Each case breaks one rule: header names are case-sensitive, decimals use a point, a number
    // may not be empty or exceed 16 bits (40000 is over 32767), keys are unique, included paths
    // are relative and exist, texts fit their column, lines end in a bare LF and have the right
    // number of fields. In the files a backslash is written doubled, so a single one before q or
    // before a tab is an error.
    const struct {
        const char* file;
        QByteArray from;
        QByteArray to;
        // May name the file and line, the column or the rule, depending on what the case breaks.
        const char* message; // part of the error
    } cases[] = {
        {"0Parameters.tsv", "Version\tTitle", "version\tTitle", "0Parameters.tsv:1"},
        {"2Factors.tsv", "\t0.593\t", "\t0,593\t", "Depth_Factor"},
        {"2Factors.tsv", "Factors\t0\t", "Factors\t\t", "Grading_Index"},
        {"2Factors.tsv", "Factors\t0\t", "Factors\t40000\t", "16-bit"},
        {"3Layout.tsv", "No. \\\\ 1\\\\", "No. \\q", "3Layout.tsv:6"},
        {"3Layout.tsv", "3Footer\t\\\\\t", "3Footer\t\\\t", "backslash"},
        {"3Layout.tsv", "4Title\t", "3Title\t", "not unique"},
        {"14Text.tsv", "\\@text/Txt0.txt", "\\@../Txt0.txt", "relative"},
        {"14Text.tsv", "\\@text/Txt0.txt", "\\@text/Missing.txt", "missing"},
        {"14Text.tsv", "Txt13\t\\@text/Txt13.txt\tInsurance Value:\t12",
         "Txt13\t\\@text/Txt13.txt\tInsurance Value:\t123", "longer"},
        {"10Art.tsv", "art/3logo.png", "/etc/hostname", "relative"},
        {"7Shapes.tsv", "\n0\t", "\r\n0\t", "CR"},
        {"9Insert.tsv", "\n1\tMI\n", "\n1\tMI\textra\n", "fields"},
    };
    const QString data = CopyData();
    for (const auto& c : cases) {
        const QString file = data + QLatin1Char('/') + QString::fromLatin1(c.file);
        // The original bytes are kept and written back after each case, so that one broken file
        // cannot cause the error expected from the next.
        QFile original(file);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray kept = original.readAll();
        original.close();
        Replace(file, c.from, c.to);
        const QString output = home.filePath(QStringLiteral("broken.MDB"));
        try {
            BuildSettingsDatabase(output, data);
            // Reached only when the build did not throw, which means the broken file was accepted.
            ADD_FAILURE() << "accepted: " << c.file << " " << c.to.toStdString();
        } catch (const SettingsDataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.file << ": " << error.what();
        }
        // The cases share one output name. A leftover file would also make the next build fail for
        // the wrong reason, as an existing file is refused.
        EXPECT_FALSE(QFileInfo::exists(output)) << c.file;
        ASSERT_TRUE(original.open(QIODevice::WriteOnly | QIODevice::Truncate));
        original.write(kept);
        original.close();
    }
}

TEST_F(SettingsDataFilesTest, IncludedTextsGetCrLfAndEscapesAreDecoded)
{
    const QString data = CopyData();
    // With the C++ escapes removed, the file holds a\tb\\c\\@d\\N. The \t becomes a tab and each
    // doubled backslash a single one, and the @ or N behind it stays plain text.
    Replace(data + QStringLiteral("/0Parameters.tsv"), "GuidePath\t\t", "GuidePath\ta\\tb\\\\c\\\\@d\\\\N\t");
    // A doubled backslash before @ must store the text \@text/Txt0.txt itself instead of including
    // that file.
    Replace(data + QStringLiteral("/0Parameters.tsv"), "Settings schema version", "\\\\@text/Txt0.txt");
    const QString output = home.filePath(QStringLiteral("marvane.MDB"));
    BuildSettingsDatabase(output, data);
    jet::Database db = jet::Database::Open(output);
    jet::Recordset rs = db.OpenRecordset(QStringLiteral("0Parameters"));
    rs.FindFirst(QStringLiteral("Parameter_Id = 'GuidePath'"));
    EXPECT_EQ(rs.Field(QStringLiteral("Version")).ToText(), QStringLiteral("a\tb\\c\\@d\\N"));
    rs.FindFirst(QStringLiteral("Parameter_Id = 'FileId'"));
    // The blank before the number must survive the build, so fields are not trimmed.
    EXPECT_EQ(rs.Field(QStringLiteral("Version")).ToText(), QStringLiteral(" 24"));
    EXPECT_EQ(rs.Field(QStringLiteral("Title")).ToText(), QStringLiteral("\\@text/Txt0.txt"));
    rs.Close();
    rs = db.OpenRecordset(QStringLiteral("14Text"));
    rs.FindFirst(QStringLiteral("Parameter_Id = 'Txt2'"));
    const QString appendix = rs.Field(QStringLiteral("Txt")).ToText();
    EXPECT_TRUE(appendix.endsWith(QStringLiteral("\r\n")));
    // Looks for a line feed that follows anything but a carriage return, which would be a line end
    // left unconverted.
    EXPECT_FALSE(appendix.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    rs.FindFirst(QStringLiteral("Parameter_Id = 'Txt30'"));
    EXPECT_EQ(rs.Field(QStringLiteral("Txt")).ToText(), QString());
    rs.Close();
    db.Close();

    EXPECT_THROW(BuildSettingsDatabase(output, data), jet::JetError); // never over an existing file
    // A failed build leaves no output behind, but that must not extend to a file that was there
    // before the build began.
    EXPECT_TRUE(QFileInfo::exists(output));
}

TEST_F(SettingsDataFilesTest, AFileOfNoTableIsRefused)
{
    const QString data = CopyData();
    QFile extra(data + QStringLiteral("/13Extra.tsv"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    // The header uses ordinary column names, so the refusal rests on the file name, which belongs
    // to no table.
    extra.write("Parameter_Id\tTxt_Value\n");
    extra.close();
    EXPECT_THROW(BuildSettingsDatabase(home.filePath(QStringLiteral("x.MDB")), data), SettingsDataError);
}

} // namespace
