/*
 * Checks how single settings are read from and written to INI-style text files through
 * ReadProfileString, WriteProfileString and ProfileHoldsValue. A typical test puts exact bytes
 * into a file in a temporary folder, calls the functions, and then compares either the text read
 * back or the raw bytes of the whole file. The byte comparisons pin down what a write must not
 * disturb: line ends, encoding, comments, spacing and later duplicates. Steps within a test build
 * on each other, as a second write starts from the bytes the first one left.
 */
#include "platform/profile/Profile.h"

#include "tests/support/Fifo.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::profile;

namespace {

class ProfileTest : public testsupport::ProgramFolderTest {
protected:
    // Only the path is set up here, nothing is created. A test that skips Put therefore starts
    // without a file, which WriteAddsSectionAndFile relies on.
    QString file = home.filePath("test.ini");

    // Opening with WriteOnly truncates, so a second Put replaces the first content completely. The
    // QFile closes at the end of the scope, which flushes the bytes before the functions under
    // test open the file.
    void Put(const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Gives the raw bytes without any decoding or line-end conversion. A file that cannot be
    // opened and an empty one both come back as an empty array.
    QByteArray Bytes() const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// Holds a duplicate key, blanks around a key and its value, a second "=", a commented-out key and
// a section name that returns in other case. Tests compare whole files against it, so a changed
// line here also changes what the write tests expect.
const QByteArray kSample = "; settings of the test\n"
                           "[FileId]\n"
                           "Version=8.0\n"
                           "  DB_Path =  /data/velor  \n"
                           "Version=9.9\n"
                           "Note=a=b\n"
                           ";WWW=No\n"
                           "\n"
                           "[Other]\n"
                           "Key=other\n"
                           "[fileid]\n"
                           "MEM=500\n";

} // namespace

TEST_F(ProfileTest, ReadsLikeTheProfileFunctions)
{
    Put(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"FileId", "Version", "8.0"},         // first match wins
        {"FILEID", "version", "8.0"},         // no case
        {"FileId", "DB_Path", "/data/velor"}, // trimmed
        {"FileId", "Note", "a=b"},            // the first "=" splits
        {"FileId", "WWW", "<none>"},          // a comment is no key
        {"FileId", ";WWW", "<none>"},
        {"FileId", "MEM", "<none>"}, // only the first section of the name counts
        {"Other", "Key", "other"},
        {"Other", "Version", "<none>"},
        {"Missing", "Key", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadProfileString(file, c.section, c.key, "<none>"), QString::fromLatin1(c.value))
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(ReadProfileString(file, "FileId", "WWW"), "");
}

TEST_F(ProfileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(ReadProfileString(home.filePath("none.ini"), "FileId", "Version", "dflt"), "dflt");
    EXPECT_EQ(ReadProfileString(home.filePath("none.ini"), "FileId", "Version"), "");
}

TEST_F(ProfileTest, ReadsAfreshEveryCall)
{
    // Both contents have the same length and follow each other at once, so a cache that looked
    // only at file size or a coarse time stamp would still answer "1" here.
    Put("[A]\nK=1\n");
    EXPECT_EQ(ReadProfileString(file, "A", "K"), "1");
    Put("[A]\nK=2\n");
    EXPECT_EQ(ReadProfileString(file, "A", "K"), "2");
}

TEST_F(ProfileTest, Windows1252FileIsReadAndKeptSo)
{
    // In Windows-1252 the byte E9 is "é" and 80 is the euro sign. Latin-1 has a control character
    // at 80, so this line also tells those two encodings apart.
    Put("[Messages]\r\nErr1=Caf\xe9 \x80 open\r\n");
    EXPECT_EQ(ReadProfileString(file, "Messages", "Err1"), QString::fromUtf8("Caf\u00e9 \u20ac open"));

    ASSERT_TRUE(WriteProfileString(file, "Messages", "Err2", QString::fromUtf8("D\u00e9j\u00e0")));
    EXPECT_EQ(Bytes(), QByteArray("[Messages]\r\nErr1=Caf\xe9 \x80 open\r\nErr2=D\xe9j\xe0\r\n"));
    // A text Windows-1252 cannot hold goes in as UTF-8, on its own line, and reads back whole.
    ASSERT_TRUE(WriteProfileString(file, "Messages", "Err3", QString::fromUtf8("\u03b1 \u00e9")));
    // The whole value of Err3 is UTF-8: "é" becomes C3 A9 here although the same letter went in as
    // E9 for Err2. Since Err1 must still read correctly afterwards, the encoding has to be decided
    // for each line, not once for the file.
    EXPECT_EQ(Bytes(),
              QByteArray("[Messages]\r\nErr1=Caf\xe9 \x80 open\r\nErr2=D\xe9j\xe0\r\nErr3=\xce\xb1 \xc3\xa9\r\n"));
    EXPECT_EQ(ReadProfileString(file, "Messages", "Err3"), QString::fromUtf8("\u03b1 \u00e9"));
    EXPECT_EQ(ReadProfileString(file, "Messages", "Err1"), QString::fromUtf8("Caf\u00e9 \u20ac open"));
}

TEST_F(ProfileTest, Utf8FileStaysUtf8)
{
    Put("\xef\xbb\xbf[A]\nName=Caf\xc3\xa9\n");
    EXPECT_EQ(ReadProfileString(file, "A", "Name"), QString::fromUtf8("Caf\u00e9"));
    // The section and key match without regard to case, but the file keeps its own spelling
    // "Name". The euro sign would fit Windows-1252 as 80, yet it must be written as E2 82 AC
    // because this file is UTF-8.
    ASSERT_TRUE(WriteProfileString(file, "a", "name", QString::fromUtf8("\u20ac")));
    EXPECT_EQ(Bytes(), QByteArray("\xef\xbb\xbf[A]\nName=\xe2\x82\xac\n"));
}

TEST_F(ProfileTest, WriteReplacesTheFirstMatchAndKeepsEverythingElse)
{
    Put(kSample);
    ASSERT_TRUE(WriteProfileString(file, "fileid", "db_path", "/new"));
    QByteArray expected = kSample;
    // The indent before the key and its spelling survive, while the blanks around "=" and after
    // the value go.
    expected.replace("  DB_Path =  /data/velor  \n", "  DB_Path=/new\n");
    EXPECT_EQ(Bytes(), expected);

    ASSERT_TRUE(WriteProfileString(file, "FileId", "Version", "8.1"));
    // Only the first Version changes; the later "Version=9.9" stays, matching the read rule that
    // the first one wins.
    expected.replace("Version=8.0\n", "Version=8.1\n");
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(ProfileTest, WriteAddsKeyAtTheEndOfItsSection)
{
    // The new key goes after the last line of [A] that is not blank, here the note, so the empty
    // line still separates the sections. The added line takes over the CRLF of the file.
    Put("[A]\r\nK=1\r\n; note\r\n\r\n[B]\r\nK=2\r\n");
    ASSERT_TRUE(WriteProfileString(file, "A", "New", "v"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nK=1\r\n; note\r\nNew=v\r\n\r\n[B]\r\nK=2\r\n"));
    ASSERT_TRUE(WriteProfileString(file, "B", "Last", "w"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nK=1\r\n; note\r\nNew=v\r\n\r\n[B]\r\nK=2\r\nLast=w\r\n"));
}

TEST_F(ProfileTest, WriteAddsSectionAndFile)
{
    ASSERT_TRUE(WriteProfileString(file, "FileId", "Version", "8.0"));
    EXPECT_EQ(Bytes(), QByteArray("[FileId]\nVersion=8.0\n"));
    ASSERT_TRUE(WriteProfileString(file, "Intl", "sDecimal", ","));
    // A new section is set off by one empty line, but the very first section of a new file is not.
    EXPECT_EQ(Bytes(), QByteArray("[FileId]\nVersion=8.0\n\n[Intl]\nsDecimal=,\n"));
    EXPECT_EQ(ReadProfileString(file, "intl", "SDECIMAL"), ",");

    Put("[A]\nK=1"); // no line end at the end
    ASSERT_TRUE(WriteProfileString(file, "A", "L", "2"));
    // The missing line end is supplied between the old last line and the new one, and the file
    // again ends without one.
    EXPECT_EQ(Bytes(), QByteArray("[A]\nK=1\nL=2"));
}

TEST_F(ProfileTest, ValueWithLineBreaksStaysOneLine)
{
    // Written as is, this value would open a section [FileId] of its own and plant a Version in
    // it. Each break becomes a blank instead.
    ASSERT_TRUE(WriteProfileString(file, "A", "K", "x\n[FileId]\nVersion=99"));
    EXPECT_EQ(ReadProfileString(file, "FileId", "Version", "none"), "none");
    EXPECT_EQ(ReadProfileString(file, "A", "K"), "x [FileId] Version=99");
}

// What a caller may write and get back as itself. A line break or a blank around the value comes back
// otherwise; other control characters are not held either, as no name of a setting holds one.
TEST_F(ProfileTest, OnlyValuesThatReadBackAsWrittenAreHeld)
{
    for (const QString& value : {QString("/data/velor"), QString("/home/a b/Café"), QString()}) {
        EXPECT_TRUE(ProfileHoldsValue(value)) << value.toStdString();
        ASSERT_TRUE(WriteProfileString(file, "A", "K", value));
        EXPECT_EQ(ReadProfileString(file, "A", "K"), value);
    }
    for (const QString& value :
         {QString("/data/two\nlines"), QString("/data/two\rlines"), QString("/data/end "), QString(" /data")}) {
        EXPECT_FALSE(ProfileHoldsValue(value)) << value.toStdString();
        // The write succeeds even for a value that will not survive it. A caller that needs the
        // exact value back must ask ProfileHoldsValue first.
        ASSERT_TRUE(WriteProfileString(file, "A", "K", value));
        EXPECT_NE(ReadProfileString(file, "A", "K"), value) << value.toStdString();
    }
    EXPECT_FALSE(ProfileHoldsValue("/data/a\tb"));
    EXPECT_FALSE(ProfileHoldsValue("/data/\x7f"));
}

// Files written by other programs: a byte-order mark before Windows-1252 text, lines of both encodings,
// mixed line ends. A write gives back what it wrote and leaves every other line as it was.
TEST_F(ProfileTest, AWriteNeverLosesWhatItWroteOrAnyOtherLine)
{
    // The fourth row shows why a value that fits Windows-1252 may still need UTF-8: "Ã©" would
    // become C3 A9 there, and those two bytes read back as "é".
    const struct {
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    } cases[] = {
        {"\xef\xbb\xbf[FileId]\nDB_Path=\xe9t\xe9\n", "FileId", "MEM", "500",
         "\xef\xbb\xbf[FileId]\nDB_Path=\xe9t\xe9\nMEM=500\n"},
        {"\xef\xbb\xbf[FileId]\nDB_Path=\xe9t\xe9\n", "FileId", "DB_Path", "\xc3\xa9",
         "\xef\xbb\xbf[FileId]\nDB_Path=\xe9\n"},
        {"[A]\r\nK=caf\xc3\xa9\r\nL=caf\xe9\nM=1\r\n", "A", "M", "\xe2\x82\xac\xce\xb1",
         "[A]\r\nK=caf\xc3\xa9\r\nL=caf\xe9\nM=\xe2\x82\xac\xce\xb1\r\n"},
        {"[A]\nK=\xff\n", "A", "K", "\xc3\x83\xc2\xa9", "[A]\nK=\xc3\x83\xc2\xa9\n"},
        {"\xef\xbb\xbf", "S", "K", "v", "\xef\xbb\xbf[S]\nK=v\n"},
        // A byte-order mark that starts a key (not the file) is part of the key. (The key has a blank
        // before it here: QString::fromUtf8 would drop the mark of the test's own text.)
        {"K val", "S", " \xef\xbb\xbfK", "[A]", "K val\n\n[S]\n\xef\xbb\xbfK=[A]"},
        {"[S]\n\xef\xbb\xbfK=1\nK=2\n", "S", "K", "3", "[S]\n\xef\xbb\xbfK=1\nK=3\n"},
    };
    for (const auto& c : cases) {
        Put(c.before);
        const QString value = QString::fromUtf8(c.value);
        QMap<QString, QString> others;
        for (const char* key : {"DB_Path", "K", "L", "M"}) {
            others.insert(key, ReadProfileString(file, c.section, key, "<none>"));
        }
        ASSERT_TRUE(WriteProfileString(file, c.section, c.key, value)) << c.before.toStdString();
        EXPECT_EQ(ReadProfileString(file, c.section, c.key), value) << c.before.toStdString();
        EXPECT_EQ(Bytes(), c.after) << c.before.toStdString();
        for (auto it = others.cbegin(); it != others.cend(); ++it) {
            if (it.key() != QLatin1String(c.key)) {
                EXPECT_EQ(ReadProfileString(file, c.section, it.key(), "<none>"), it.value()) << it.key().toStdString();
            }
        }
    }
    // Names the file could not give back are refused.
    Put("[A]\nK=1\n");
    // "K=2" would be split into key K, ";K" would be a comment, "[B]" a section line, and "K\nL"
    // two lines.
    for (const auto& [section, key] : {std::pair{"A", "K=2"}, {"A", ";K"}, {"A", "[B]"}, {"A]", "K"}, {"A", "K\nL"}}) {
        EXPECT_FALSE(WriteProfileString(file, section, key, "v")) << section << " " << key;
    }
    EXPECT_EQ(Bytes(), QByteArray("[A]\nK=1\n"));
}

TEST_F(ProfileTest, WriteFailureIsReported)
{
    // A write creates a missing file but not missing folders.
    EXPECT_FALSE(WriteProfileString(home.filePath("no/such/folder/x.ini"), "A", "K", "v"));
    EXPECT_FALSE(WriteProfileString(file, "", "K", "v"));
}

TEST_F(ProfileTest, AWriteReplacesALinkAtTheFileNeverWritingThroughIt)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath("elsewhere.ini");
    {
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kSample);
    }
    // The link stands at the name the functions are given and points to a file in another folder.
    ASSERT_TRUE(QFile::link(target, file));

    ASSERT_TRUE(WriteProfileString(file, "FileId", "MEM", "700"));

    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(ReadProfileString(file, "FileId", "MEM", ""), "700");
    EXPECT_EQ(ReadProfileString(file, "Other", "Key", ""), "other"); // the rest read through the link
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kSample);
    // No helper file named after test.ini may be left beside it; hidden files are included in the
    // search.
    EXPECT_EQ(QDir(home.path()).entryList({"test.ini.*"}, QDir::Files | QDir::Hidden).size(), 0);
}

// A FIFO (or a folder) at the file's name is never waited on: a read gives the default, a write fails and
// leaves it as it is.
TEST_F(ProfileTest, AFifoOrAFolderAtTheFileIsReadAsNoFileAndNeverWaitedOn)
{
    // Opening a FIFO normally blocks until its other end is opened, so a plain open could stall
    // the whole test run. The guard gets a limit of five seconds and is asked at the end whether
    // it was hit.
    testsupport::FifoGuard fifo(file, std::chrono::seconds(5));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(ReadProfileString(file, "FileId", "Version", "none"), "none");
    EXPECT_FALSE(WriteProfileString(file, "FileId", "Version", "8.0"));
    EXPECT_TRUE(fifo.there());
    EXPECT_FALSE(fifo.hung());

    const QString folder = home.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(ReadProfileString(folder, "FileId", "Version", "none"), "none");
    EXPECT_FALSE(WriteProfileString(folder, "FileId", "Version", "8.0"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
