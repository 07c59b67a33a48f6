#pragma once

#include "platform/jet/Database.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "tests/support/TempProgramFolder.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace appraisaldbtest {

// A data folder with a fresh appraisal database, the shipped message file in the program folder, scripted
// boxes and fatal reports that throw.
class AppraisalDbTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataPath(const QString& name) const { return data.path() + QLatin1Char('/') + name; }
    // A fresh database file of the current schema.
    QString makeDatabase(const QString& name);
    // Sets (or with an empty text removes) the row "Version" through a handle of its own.
    static void setVersionText(const QString& path, const QString& text);
    static QString versionText(const QString& path); // "" when the row is missing
    static int rowCount(platform::jet::Database& database, const QString& table);

    QTemporaryDir data;
    QString dbPath;
    platform::ui::ScriptedMessages messages;
    platform::ui::ScopedFatalErrorThrows fatal;
};

// Runs the statement and returns the fatal report it ended with (fails the test when it returns).
template <typename Work> platform::ui::FatalErrorInfo ExpectFatal(Work&& work)
{
    try {
        work();
    } catch (const platform::ui::FatalErrorException& e) {
        return e.info();
    }
    ADD_FAILURE() << "no fatal report";
    return {};
}

} // namespace appraisaldbtest
