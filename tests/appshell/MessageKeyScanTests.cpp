// Every message key and label that the code names must have a text in the shipped message file.
#include "appshell/modIniErr.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Reads the program's C++ sources as plain text, collects the literals handed to the message and
// label calls as section and key pairs, and looks them up in the message file below
// VELOR_SOURCE_DIR. ScanSources builds the list of uses and the first test consumes it. The other
// two tests go through the message file itself, line by line by way of MessageFileLines, and check
// how its texts are written and how long they are.
struct Use {
    QString section; // "Messages" or "Labels"
    QString key;
    QString where;
};

// A call naming a key as its first argument, plain or wrapped in a string macro.
const QString kLiteral = QStringLiteral(
    R"re(\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*|QString::fromLatin1\s*\(\s*|QString\s*\(\s*|u)?"([^"\\]*)")re");

std::vector<Use> ScanSources(const QString& root)
{
    // The call names stand in a non-capturing group, so the key is capture 1 of the whole pattern.
    // A new function that takes a message key must be added here, or its keys go unchecked.
    const QRegularExpression messageCall(
        QStringLiteral(R"(\b(?:ShowMessage|ShowCritical|ShowInfo|ShowInfoKey|ShowWarning|FatalError|GetMessageText))") +
        kLiteral);
    const QRegularExpression labelCall(QStringLiteral(R"(\bGetLabelText)") + kLiteral);
    // Folders below the source root, searched with their subfolders. Sources in a folder not named
    // here are not scanned.
    const QStringList folders = {"appshell",    "settings", "appraisaldb",   "workflow",      "stones",  "items",
                                 "printing",    "maintenance", "customization", "reportprogram", "programs"};
    std::vector<Use> uses;
    for (const QString& folder : folders) {
        QDirIterator it(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            const QString where = QDir(root).relativeFilePath(path);
            for (auto m = messageCall.globalMatch(text); m.hasNext();) {
                uses.push_back({QStringLiteral("Messages"), m.next().captured(1), where});
            }
            for (auto m = labelCall.globalMatch(text); m.hasNext();) {
                uses.push_back({QStringLiteral("Labels"), m.next().captured(1), where});
            }
        }
    }
    return uses;
}

TEST(MessageFile, EveryKeyAndLabelTheCodeUsesHasAText)
{
    const QString root = qEnvironmentVariable("VELOR_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty()) << "VELOR_SOURCE_DIR is not set";
    const QString messageFile = root + "/data/APPRAISE.CMG";
    ASSERT_TRUE(QFile::exists(messageFile));

    const std::vector<Use> uses = ScanSources(root);
    // The scan must see this library's own uses, or the pattern has broken.
    const auto seen = [&uses](const QString& section, const QString& key) {
        return std::any_of(uses.begin(), uses.end(),
                           [&](const Use& u) { return u.section == section && u.key == key; });
    };
    EXPECT_TRUE(seen("Messages", "Err1"));
    EXPECT_TRUE(seen("Labels", "3"));
    EXPECT_TRUE(seen("Labels", "17"));

    QSet<QString> reported;
    for (const Use& use : uses) {
        // A call with "" as its first argument names no key, so there is nothing to look up.
        if (use.key.isEmpty()) {
            continue;
        }
        const QString id = use.section + "/" + use.key;
        // An id enters the set when it has failed, so a missing key used in ten places is reported
        // once, with the first place found.
        if (reported.contains(id)) {
            continue;
        }
        const QString text = platform::profile::ReadProfileString(messageFile, use.section, use.key);
        // A text of blanks alone counts as missing too.
        if (text.trimmed().isEmpty()) {
            reported.insert(id);
            ADD_FAILURE() << "[" << qPrintable(use.section) << "] " << qPrintable(use.key) << " used in "
                          << qPrintable(use.where) << " has no text in data/APPRAISE.CMG";
        }
    }
}

// The lines of the shipped message file.
QStringList MessageFileLines()
{
    const QString root = qEnvironmentVariable("VELOR_SOURCE_DIR");
    EXPECT_FALSE(root.isEmpty()) << "VELOR_SOURCE_DIR is not set";
    QFile file(root + "/data/APPRAISE.CMG");
    // The checks here are EXPECT and not ASSERT, because a fatal assertion can only stand in a
    // function that returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines;
    while (!file.atEnd()) {
        // Trimming drops the line end and outer blanks, so neither counts towards the text length
        // checked below.
        lines << QString::fromUtf8(file.readLine()).trimmed();
    }
    EXPECT_FALSE(lines.isEmpty());
    return lines;
}

// Folders in the messages are written with "/" as the program shows every path.
TEST(MessageFile, NoTextWritesAFolderWithABackslash)
{
    const QStringList lines = MessageFileLines();
    for (int number = 1; number <= lines.size(); ++number) {
        const QString& line = lines[number - 1];
        EXPECT_FALSE(line.contains(QLatin1Char('\\'))) << "line " << number << ": " << line.toStdString();
    }
}

// The programs read at most 254 characters of a text: a longer one would end cut in its box.
TEST(MessageFile, EveryTextIsReadWhole)
{
    const QStringList lines = MessageFileLines();
    for (int number = 1; number <= lines.size(); ++number) {
        const QString& line = lines[number - 1];
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Comments, section headings and lines without "=" hold no text to measure.
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')) || equals < 0) {
            continue;
        }
        // Counts what follows the "=": for "Err1=abc" that is 8 - 4 - 1 = 3 characters.
        EXPECT_LE(line.size() - equals - 1, appshell::kProfileTextLimit)
            << "line " << number << ": " << line.left(equals).toStdString();
    }
}

} // namespace
