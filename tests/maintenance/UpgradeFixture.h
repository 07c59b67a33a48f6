#pragma once

// Appraisal databases of version 1 made by code and brought to later versions by the steps themselves,
// with the message file, scripted boxes, fatal reports that throw, a pause clock that runs at once and a
// clipboard on which the converter (its real unpacking, in this process) answers, or keeps silent.

#include "appshell/ConverterExchange.h"
#include "platform/jet/Database.h"
#include "platform/jet/Value.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Messages.h"
#include "tests/appraisaldb/Fixture.h"
#include "tests/support/TempProgramFolder.h"
#include "tools/oldappraisal/InProcessConverter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace maintenancetest {

namespace jet = platform::jet;
using platform::ui::MsgResult;

using ConverterOnClipboard = oldappraisal::InProcessConverter;

class UpgradeTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataPath(const QString& name) const { return data.filePath(name); }
    // A version-1 file at path (dbPath when empty), with rows added by fill through a handle of its own.
    void MakeVersion1(const std::function<void(jet::Database&)>& fill, const QString& path = {});
    // Brings the file to version target with the steps, each in its schema transaction with the version
    // it reaches, in the slot numActiveDb chooses; the slot is closed again afterwards.
    void UpgradeTo(int16_t target, const QString& path = {});
    // Runs work on the file through a handle of its own.
    void WithFile(const std::function<void(jet::Database&)>& work, const QString& path = {});
    // The value of field in the first row of table that meets condition.
    jet::Value At(const QString& table, const QString& condition, const QString& field, const QString& path = {});
    int Rows(const QString& table, const QString& path = {});
    // The texts of the boxes shown with key, as MessageBoxText writes them, in order.
    QStringList Shown(const QString& key) const;
    QString Report(const QString& key, const QString& extra) const;
    QString Label(const char* number) const;
    void RemoveConverterProgram();

    QTemporaryDir data;
    QString dbPath;
    platform::ui::ScriptedMessages messages;
    platform::ui::ScopedFatalErrorThrows fatal;
    std::unique_ptr<ConverterOnClipboard> clipboard;
    appshell::ConverterClipboard* previousClipboard = nullptr;
    double clockSeconds = 0;
    QStringList started;
};

// Adds a row to table with the fields given.
void AddRow(jet::Database& db, const QString& table, std::initializer_list<std::pair<const char*, jet::Value>> fields);

using appraisaldbtest::ExpectFatal;

} // namespace maintenancetest
