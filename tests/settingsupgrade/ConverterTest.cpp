/*
 * Drives the clipboard exchange from both ends: SendConverterCommand writes commands such as
 * "VELORConv" plus a path, and the fixture's FakeClipboard plays the converter that answers them.
 * The exchange tests check the returned value, the texts written, the number of reads and the
 * boxes shown. Their waits run on the fixture's clock, which moves when it is read, so minutes of
 * polling pass at once. The later tests leave the clipboard out and call the packing functions and
 * ConverterSession directly.
 */
#include "UpgradeFixture.h"

#include "programs/lzh/LzhFormat.h"

#include <QCoreApplication>
#include <QProcess>

namespace upgradetest {
namespace {

using appshell::SendConverterCommand;

// The helpers agree on one picture: WriteCompressed puts the packed input beside the path that
// Stem names, and the unpacked result is expected at exactly that path. The path lies in BMPS, the
// folder the fixture gives to the fake converter's session, which answers with an error for a path
// elsewhere.
class ConverterExchangeTest : public UpgradeTest {
protected:
    QString Stem() const { return home.filePath(QStringLiteral("BMPS/C3")); }
    // The QFile closes when the helper returns, so the packed bytes are in the file before a test
    // sends its command. A failed ASSERT leaves just this helper, not the calling test.
    void WriteCompressed(const QByteArray& picture)
    {
        QFile file(Stem() + QStringLiteral(".cmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lzh::PackPicture(picture));
    }
    // A file that can't be opened gives the same empty array as an empty file, so callers compare
    // with non-empty contents.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ConverterExchangeTest, InitWritesTheCommandThenStartsTheConverterWithItsFolder)
{
    // The hook runs on a successful clipboard read, so one attempt to wait for an answer fails the
    // test. It stays set for "Shut" below as well.
    clipboard->onRead = [](int) { ADD_FAILURE() << "Init waits for nothing"; };
    // The result is false although the command was sent and the converter started: true is for a
    // "Conv" whose picture was found.
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Init"), QString(), QString()));
    EXPECT_EQ(clipboard->written, QStringList{QStringLiteral("VELORInit")});
    ASSERT_EQ(started.size(), 1);
    // The recorded entry is the program, a space and its arguments, so this ending means a program
    // path ending in "lzh" with the BMPS folder as its last argument.
    EXPECT_TRUE(started[0].endsWith(QStringLiteral("lzh ") + home.filePath(QStringLiteral("BMPS"))))
        << started[0].toStdString();
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Shut"), QString(), QString()));
    EXPECT_EQ(clipboard->text, QStringLiteral("VELORShut"));
    EXPECT_EQ(started.size(), 1);
}

TEST_F(ConverterExchangeTest, ConvUnpacksThroughTheConverterAndFindsThePicture)
{
    const QByteArray picture = "BM picture bytes \x01\x02\x03";
    WriteCompressed(picture);
    // The fake converter unpacks inside SetText, so both the picture and the "VELORDone" answer
    // are there before the first read.
    EXPECT_TRUE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    EXPECT_EQ(Read(Stem()), picture);
    EXPECT_EQ(clipboard->written, QStringList{QStringLiteral("VELORConv") + Stem()});
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ConverterExchangeTest, AnErrorAnswerResendsTheCommandOnceThenOnlyTheFileIsAwaited)
{
    clipboard->converter = FakeClipboard::Converter::AnswersError;
    // The converter writes the file late, long after its answer.
    clipboard->onRead = [](int) {};
    int checks = 0;
    const double start = clockSeconds;
    appshell::SetPauseClock([&] {
        // The second condition is evaluated once the first holds, so checks counts from the first
        // reading past 20 seconds and the file is written a single time. With half-second steps
        // that is the 42nd reading, where the clock has gained 20.5.
        if (clockSeconds - start > 20 && checks++ == 0) {
            QFile file(Stem());
            file.open(QIODevice::WriteOnly);
            file.write("late");
        }
        // This clock replaces the fixture's, so it has to advance the time itself; with a standing
        // clock a pause would not end.
        return clockSeconds += 0.5;
    });
    EXPECT_TRUE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    const QString command = QStringLiteral("VELORConv") + Stem();
    // The first "VELOREror" causes the resend and the second ends the poll. The two reads counted
    // below are those two answers; after them the clipboard is left alone while the file is
    // awaited.
    EXPECT_EQ(clipboard->written, (QStringList{command, command}));
    EXPECT_EQ(clipboard->reads, 2); // the first try saw "Eror" and ended the answer poll
}

TEST_F(ConverterExchangeTest, ASilentConverterWhoseFileComesAfterTheAnswerPollStillSucceeds)
{
    clipboard->converter = FakeClipboard::Converter::Silent;
    clipboard->onRead = [this](int reads) {
        // ReadText raises its count before it calls the hook, so 600 is the 600th successful read:
        // two reads for each of 300 tries. The file is created empty, which shows that its
        // existence decides and not its contents.
        if (reads == 600) { // the 300th try of the answer poll
            QFile file(Stem());
            file.open(QIODevice::WriteOnly);
        }
    };
    EXPECT_TRUE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    EXPECT_EQ(clipboard->reads, 600);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ConverterExchangeTest, NoFileAsksAfterEachRoundOfChecksNoWaitsAgainYesGivesUp)
{
    clipboard->converter = FakeClipboard::Converter::Silent;
    // The two answers are used in order: No after the first round starts a second one, and Yes
    // after that ends the command with false.
    messages.answerAll({MsgResult::No, MsgResult::Yes});
    // The 900 tries at 1.5 test seconds each make 1350 seconds on the clock; the tolerance of 5
    // tries is 7.5 seconds.
    const double start = clockSeconds;
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    ASSERT_EQ(messages.count(), 2u);
    // The third argument of SendConverterCommand is what the user sees under the question, so it
    // names the picture's owner rather than its path.
    EXPECT_EQ(messages.shown()[0].request.text,
              appshell::QuestionText(appshell::GetLabelText(QStringLiteral("35")) + QStringLiteral("\r\n\r\n") +
                                     QStringLiteral("Client 3")));
    // With No as the default, a hasty Enter goes on waiting instead of giving the picture up.
    EXPECT_EQ(messages.shown()[0].request.defaultResult(), MsgResult::No);
    // 300 one-second tries for the answer, then two rounds of 300 one-second checks (the test clock moves
    // half a second per reading, and a one-second pause reads it three times).
    EXPECT_NEAR((clockSeconds - start) / 1.5, 900, 5);
}

TEST_F(ConverterExchangeTest, ABusyClipboardIsTriedAgainAfterThreeSeconds)
{
    // Clear fails twice and works on the third try, which makes two pauses of three seconds, the 6
    // expected below. The tolerance takes up the half-second steps of the clock.
    clipboard->failuresLeft = 2;
    const double start = clockSeconds;
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Shut"), QString(), QString()));
    EXPECT_EQ(clipboard->text, QStringLiteral("VELORShut"));
    EXPECT_NEAR(clockSeconds - start, 6, 1);
}

TEST_F(ConverterExchangeTest, AClipboardThatStaysBusyIsGivenUpWithOneMessageUntilTheNextInit)
{
    // Far more failures than the ten tries can use up, so the clipboard would still refuse if a
    // later command tried it.
    clipboard->failuresLeft = 1000;
    const double start = clockSeconds;
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Init"), QString(), QString()));
    EXPECT_TRUE(started.isEmpty()); // a converter that never saw "Init" is not started
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.shown()[0].request.text, appshell::MessageBoxText(QStringLiteral("Cnv1"), QString()));
    // Ten tries, three seconds apart.
    EXPECT_NEAR(clockSeconds - start, 9 * 3, 5);

    // The rest of the run sends nothing and waits for nothing.
    clipboard->onRead = [](int) { ADD_FAILURE() << "no answer is awaited"; };
    // The packed input exists, so the false result of "Conv" comes from the exchange having been
    // given up and not from a missing picture.
    WriteCompressed("picture");
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Shut"), QString(), QString()));
    EXPECT_EQ(messages.count(), 1u);
    // FakeClipboard logs a text in SetText, so an empty list means that no write came after the
    // failed clears.
    EXPECT_TRUE(clipboard->written.isEmpty());

    // A new run tries the clipboard again.
    clipboard->failuresLeft = 0;
    // The hook that fails on a read must go, because the "Conv" below does wait for its answer.
    clipboard->onRead = {};
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Init"), QString(), QString()));
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
}

TEST_F(ConverterExchangeTest, AClipboardThatCannotBeReadEndsTheWaitAndAPictureAlreadyWrittenCounts)
{
    WriteCompressed("picture");
    clipboard->readFailuresLeft = 1000;
    // The converter unpacks as soon as the command is written; its answer can never be read.
    EXPECT_TRUE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    EXPECT_EQ(Read(Stem()), QByteArray("picture"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.shown()[0].request.text, appshell::MessageBoxText(QStringLiteral("Cnv1"), Stem()));

    // Without the picture it is false at once: no round of checks, no question.
    QFile::remove(Stem());
    clipboard->converter = FakeClipboard::Converter::Silent;
    // "Init" starts a new run, which lifts the giving up of the first half; the reads still fail.
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Init"), QString(), QString()));
    const double start = clockSeconds;
    EXPECT_FALSE(SendConverterCommand(QStringLiteral("Conv"), Stem(), QStringLiteral("Client 3")));
    // One round of 300 checks would take about 450 seconds on this clock, so a value under 100
    // rules it out.
    EXPECT_LT(clockSeconds - start, 100);
    EXPECT_EQ(messages.count(), 2u); // the new run's own message, no question
}

// ---- The converter's format and its handling of commands ----

TEST(LzhFormat, PicturesComeBackExactlyAndDamagedDataAreRefused)
{
    QByteArray picture;
    // The values wrap at 256, and as 7 is odd each byte value occurs, zero included.
    for (int i = 0; i < 20000; ++i)
        picture.append(char(i * 7));
    const QByteArray packed = lzh::PackPicture(picture);
    // 4 bytes of length, big-endian, then a zlib stream (header 0x78).
    ASSERT_GT(packed.size(), 6);
    EXPECT_EQ(quint8(packed[0]), 0);
    EXPECT_EQ(quint8(packed[1]), 0);
    // 20000 is 0x4E20, so the four length bytes are 00 00 4E 20.
    EXPECT_EQ(quint8(packed[2]), 20000 >> 8);
    EXPECT_EQ(quint8(packed[3]), 20000 & 0xFF);
    EXPECT_EQ(quint8(packed[4]), 0x78);
    QByteArray back;
    ASSERT_TRUE(lzh::UnpackPicture(packed, back));
    EXPECT_EQ(back, picture);

    QByteArray wrongLength = packed;
    // The length now claims 20001 bytes while the stream still yields 20000.
    wrongLength[3] = char(wrongLength[3] + 1);
    QByteArray truncated = packed.left(packed.size() / 2);
    QByteArray huge = packed;
    // The length now claims about 2.1 billion bytes. The last bad input, "abc", is too short to
    // hold even the four length bytes.
    huge[0] = char(0x7F);
    for (const QByteArray& bad : {wrongLength, truncated, huge, QByteArray("abc")}) {
        QString why;
        EXPECT_FALSE(lzh::UnpackPicture(bad, back, &why));
        EXPECT_FALSE(why.isEmpty());
        // Before the loop back holds the whole picture, so this also shows that a refused call
        // empties its output.
        EXPECT_TRUE(back.isEmpty());
    }
}

TEST(LzhFormat, UnpackFileLeavesNoFileWhenTheDataAreBad)
{
    QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("logo"));
    QFile cmp(stem + QStringLiteral(".cmp"));
    ASSERT_TRUE(cmp.open(QIODevice::WriteOnly));
    cmp.write("not compressed at all");
    // Closing writes out the buffered bytes before UnpackFile opens the same file by name.
    cmp.close();
    EXPECT_FALSE(lzh::UnpackFile(stem));
    EXPECT_FALSE(QFile::exists(stem));
    EXPECT_FALSE(lzh::UnpackFile(folder.filePath(QStringLiteral("missing"))));
}

TEST(LzhSession, ActsOncePerNewCommandAndOnlyInsideItsFolder)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    // Both folders get a valid packed picture of the same name, so the refusal of the outside path
    // can't be due to missing input.
    for (const QString& stem : {folder.filePath(QStringLiteral("J11")), elsewhere.filePath(QStringLiteral("J11"))}) {
        QFile cmp(stem + QStringLiteral(".cmp"));
        ASSERT_TRUE(cmp.open(QIODevice::WriteOnly));
        cmp.write(lzh::PackPicture("picture"));
    }
    lzh::ConverterSession session(folder.path());
    QString answer;
    EXPECT_EQ(session.Observe(QStringLiteral("VELORInit"), answer), lzh::ConverterSession::Action::None);
    EXPECT_EQ(session.Observe(QStringLiteral("something the user copied"), answer),
              lzh::ConverterSession::Action::None);

    const QString outside = QStringLiteral("VELORConv") + elsewhere.filePath(QStringLiteral("J11"));
    ASSERT_EQ(session.Observe(outside, answer), lzh::ConverterSession::Action::Answer);
    EXPECT_EQ(answer, QStringLiteral("VELOREror"));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("J11"))));
    // The text starts with the session's folder, but ".." leads out of it, so comparing the
    // beginnings of the raw paths would not tell.
    const QString sneaky = QStringLiteral("VELORConv") + folder.path() + QStringLiteral("/../J11");
    ASSERT_EQ(session.Observe(sneaky, answer), lzh::ConverterSession::Action::Answer);
    EXPECT_EQ(answer, QStringLiteral("VELOREror"));

    const QString inside = QStringLiteral("VELORConv") + folder.filePath(QStringLiteral("J11"));
    ASSERT_EQ(session.Observe(inside, answer), lzh::ConverterSession::Action::Answer);
    EXPECT_EQ(answer, QStringLiteral("VELORDone"));
    // The session learns that its own answer now stands on the clipboard. Seeing that text next is
    // no command, and the same "Conv" after it counts as new.
    session.Answered(answer);
    EXPECT_EQ(session.Observe(answer, answer), lzh::ConverterSession::Action::None);
    // The same command written anew (a resend) is acted on again; the same text left standing is not.
    EXPECT_EQ(session.Observe(inside, answer), lzh::ConverterSession::Action::Answer);
    EXPECT_EQ(session.Observe(inside, answer), lzh::ConverterSession::Action::None);
    EXPECT_EQ(session.Observe(QStringLiteral("VELORShut"), answer), lzh::ConverterSession::Action::Shut);
}

} // namespace
} // namespace upgradetest
