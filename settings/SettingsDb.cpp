/*
 * Opens the settings database, brings an older file up to the current schema, and gives the other
 * settings code its access to tables, rows and values. The database and its one open table are the
 * shared dbSettings and rsSettings: OpenSettingsDb comes first, then OpenSettingsTable, and the
 * row functions work on whatever table is open. The conversion functions turn Null, text or
 * out-of-range values into plain numbers and texts without failing. Engine errors meet in
 * ReportSettingsDbFailure, which does not return, so the code after a catch can rely on success.
 */
#include "settings/SettingsDb.h"

#include "appraisaldb/Conventions.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Pointer.h"
#include "settings/SettingsSchema.h"

#include <cmath>
#include <limits>

namespace settings {

namespace jet = platform::jet;
using platform::ui::MousePointer;
using platform::ui::SetMousePointer;

jet::Database dbSettings;
jet::Recordset rsSettings;

namespace {

// A static inside the function exists from its first use, whatever the order in which the files'
// globals are set up. It is empty until SetSettingsUpgrade installs something.
SettingsUpgrade& InstalledUpgrade()
{
    static SettingsUpgrade upgrade;
    return upgrade;
}

const QString kKeyColumn = QStringLiteral("Parameter_Id");
const QString kParametersTable = QStringLiteral("0Parameters");
const QString kVersionRow = QStringLiteral("FileId");
// This row keeps its address in the column "Version", like the version number of the FileId row.
const QString kGuidePathRow = QStringLiteral("GuidePath");

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The limits are applied before
// the cast, because casting a double outside the range is undefined; 40000 becomes 32767 and NaN
// becomes 0.
int16_t HeldInRange(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = platform::basic::RoundHalfEven(value);
    if (rounded <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (rounded >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(rounded);
}

// Entered with the file open, and returns only when it is open at the current version; every other
// way out closes it first or leaves with an error.
void UpgradeOlderFile(const QString& path, int16_t version)
{
    const QString question = appshell::GetLabelText(QStringLiteral("29")) + QStringLiteral("\r\n\r\n") + path;
    if (!appshell::ConfirmYesNo(question)) {
        // No: the program ends at once, the file stays as it was.
        CloseSettingsDb();
        platform::ui::EndAfterFatalError({QStringLiteral("29"), 0, path});
    }
    const SettingsUpgrade upgrade = InstalledUpgrade();
    if (!upgrade) {
        CloseSettingsDb();
        appshell::FatalError(QStringLiteral("DB30"), 0, path);
    }
    SetMousePointer(MousePointer::Hourglass);
    QString keptCopy;
    try {
        keptCopy = upgrade(version);
        // Written only after the steps have succeeded, so a file whose upgrade broke off still
        // counts as older at the next open.
        WriteSettingsVersion();
    } catch (const jet::JetError& error) {
        CloseSettingsDb();
        // Held by another program: the steps done so far are committed, the next open goes on from there.
        if (appshell::IsDataInUse(error))
            throw;
        appshell::FatalError(QStringLiteral("DB30"), static_cast<int16_t>(error.number()),
                             path + QStringLiteral(": ") + error.text());
    }
    appshell::ShowInfoKey(QStringLiteral("DB25"));
    if (!keptCopy.isEmpty())
        appshell::ShowInfo(QStringLiteral("DB28"), keptCopy);
    SetMousePointer(MousePointer::Default);
}

// A file at the settings' name that holds no settings (no database, or none of the settings tables): no
// repair can bring them back, only its backup.
[[noreturn]] void SettingsFileUnusable(const QString& path)
{
    appshell::ShowCritical(QStringLiteral("DB120"), path);
    platform::ui::EndAfterFatalError({QStringLiteral("DB120"), 0, path});
}

} // namespace

// Hands back the previous upgrade, so that a caller can put it back later.
SettingsUpgrade SetSettingsUpgrade(SettingsUpgrade upgrade)
{
    SettingsUpgrade previous = std::move(InstalledUpgrade());
    InstalledUpgrade() = std::move(upgrade);
    return previous;
}

// Returns only with dbSettings open at kSettingsSchemaVersion. Any file opened before is closed
// first, together with its table.
void OpenSettingsDb(const QString& path)
{
    CloseSettingsDb();
    try {
        dbSettings = jet::Database::Open(path);
    } catch (const jet::JetError& error) {
        // Held by another program, a name beside it taken by something else (said, naming it), or damaged
        // (the repair's, offered by the handler): thrown on.
        if (appshell::IsDataInUse(error) || appshell::IsRepairableDamage(error, path) ||
            appshell::ClassifyEngineError(error.number()) == appshell::EngineErrorKind::NameTaken)
            throw;
        if (error.number() == jet::err::NotADatabase)
            SettingsFileUnusable(path);
        appshell::FatalError(QStringLiteral("DB10"), static_cast<int16_t>(error.number()), path);
    }
    // A file emptied to nothing opens as a database with no table at all.
    if (!dbSettings.TableExists(kParametersTable)) {
        CloseSettingsDb();
        SettingsFileUnusable(path);
    }
    // A missing version row reads as 0, so such a file takes the way of an older one and the user
    // is asked about the upgrade.
    const int16_t version = ReadSettingsVersion();
    if (version == kSettingsSchemaVersion)
        return;
    // The layout of a newer file is unknown to this program, so it is closed and left unchanged.
    if (version > kSettingsSchemaVersion) {
        CloseSettingsDb();
        appshell::FatalError(QStringLiteral("DB19"), 0, path);
    }
    UpgradeOlderFile(path, version);
}

// The recordset is closed before the database it belongs to. Nothing needs to be open:
// OpenSettingsDb calls this even the first time.
void CloseSettingsDb()
{
    rsSettings.Close();
    rsSettings = jet::Recordset();
    if (dbSettings.IsOpen())
        dbSettings.Close();
    dbSettings = jet::Database();
}

// Only one table is open at a time. Opening another ends the position in the previous one, so a
// caller in the middle of a table must not call a function that opens its own.
void OpenSettingsTable(const QString& table)
{
    CloseSettingsTable();
    try {
        rsSettings = dbSettings.OpenRecordset(table);
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

void CloseSettingsTable()
{
    appraisaldb::CloseRecordset(rsSettings);
    rsSettings = jet::Recordset();
}

// Leaves rsSettings on the row when true, ready for reading or Edit. This form is for tables with
// a text key, which QuoteText turns into a literal.
bool FindSettingsRow(const QString& key)
{
    try {
        rsSettings.FindFirst(kKeyColumn + QStringLiteral(" = ") + jet::QuoteText(key));
        return !rsSettings.NoMatch();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// For tables with a number as key: the criterion has the bare digits, since quotes would make it a
// text.
bool FindSettingsRow(int16_t key)
{
    try {
        rsSettings.FindFirst(kKeyColumn + QStringLiteral(" = ") + QString::number(key));
        return !rsSettings.NoMatch();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// Opens and closes the table itself, so any table open before the call is closed afterwards.
int16_t ReadSettingsVersion()
{
    OpenSettingsTable(kParametersTable);
    int16_t version = 0;
    if (FindSettingsRow(kVersionRow)) {
        try {
            // A Version holding no value at all reads like a missing row: 0.
            version = NumberInText(TextOrEmpty(rsSettings.Field(QStringLiteral("Version"))));
        } catch (const jet::JetError& error) {
            ReportSettingsDbFailure(error);
        }
    }
    CloseSettingsTable();
    return version;
}

void WriteSettingsVersion()
{
    OpenSettingsTable(kParametersTable);
    try {
        if (FindSettingsRow(kVersionRow))
            rsSettings.Edit();
        else
            rsSettings.AddNew();
        // An edited row gets the key it already has; a new one needs it to be found again.
        rsSettings.SetField(kKeyColumn, kVersionRow);
        rsSettings.SetField(QStringLiteral("Version"), platform::basic::Str(int64_t{kSettingsSchemaVersion}));
        rsSettings.Update();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();
}

// Does not look whether the key is there already. Needs a table open with a number key and a
// Txt_Value column.
void AddSettingsRow(int16_t key, const QString& text)
{
    try {
        rsSettings.AddNew();
        rsSettings.SetField(kKeyColumn, key);
        rsSettings.SetField(QStringLiteral("Txt_Value"), text);
        rsSettings.Update();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// Changes existing rows only: a missing key ends the program with "PM1" instead of adding a row.
void UpdateSettingsRow(int16_t key, const QString& text)
{
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM1"), 0, QString::number(key));
    try {
        rsSettings.Edit();
        rsSettings.SetField(QStringLiteral("Txt_Value"), text);
        rsSettings.Update();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

namespace {

// Opens and closes the whole settings file itself, so calling it in the middle of other settings
// work would close the caller's file and table.
QString ReadGuidePathRow(bool missingIsFatal)
{
    OpenSettingsDb(appshell::txtSettingsDbFile);
    OpenSettingsTable(kParametersTable);
    if (!FindSettingsRow(kGuidePathRow)) {
        if (missingIsFatal)
            appshell::FatalError(QStringLiteral("PM1"), 0, kGuidePathRow);
        CloseSettingsTable();
        CloseSettingsDb();
        return QString();
    }
    QString address;
    try {
        address = TextOrEmpty(rsSettings.Field(QStringLiteral("Version")));
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
    CloseSettingsTable();
    CloseSettingsDb();
    return address;
}

} // namespace

QString ReadGuidePath()
{
    return ReadGuidePathRow(true);
}

// A missing row and an empty address both give "", so a caller cannot tell them apart.
QString ReadGuidePathIfAny()
{
    return ReadGuidePathRow(false);
}

QString TextOrEmpty(const jet::Value& value)
{
    return value.IsNull() ? QString() : value.ToText();
}

int16_t NumberInText(const QString& text)
{
    return HeldInRange(platform::basic::Val(text));
}

int16_t ToInteger(const jet::Value& value)
{
    switch (value.kind()) {
    case jet::Value::Kind::Null:
        return 0;
    case jet::Value::Kind::Text:
        return NumberInText(value.ToText());
    default:
        return HeldInRange(value.ToDouble());
    }
}

// A double represents every 32-bit number exactly, so the comparisons with the limits are exact.
// 3000000000 becomes 2147483647.
int32_t ToLong(const jet::Value& value)
{
    double number = 0;
    switch (value.kind()) {
    case jet::Value::Kind::Null:
        return 0;
    case jet::Value::Kind::Text:
        number = platform::basic::Val(value.ToText());
        break;
    default:
        number = value.ToDouble();
    }
    if (std::isnan(number))
        return 0;
    number = platform::basic::RoundHalfEven(number);
    if (number <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (number >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(number);
}

// Neither rounded nor limited, unlike ToInteger and ToLong.
float ToSingle(const jet::Value& value)
{
    switch (value.kind()) {
    case jet::Value::Kind::Null:
        return 0;
    case jet::Value::Kind::Text:
        return static_cast<float>(platform::basic::Val(value.ToText()));
    default:
        return static_cast<float>(value.ToDouble());
    }
}

// Never returns: it throws the error on or ends the program. Callers rely on this;
// FindSettingsRow, for one, has no return value after its catch.
void ReportSettingsDbFailure(const jet::JetError& error)
{
    // A file another program holds, or a damaged one, is the program's one report's: the settings work
    // stops here with the file closed (a write not committed is undone), and the handler that started
    // it meets the error (the user stays where they were, or is offered the repair).
    if (appshell::ClassifyEngineError(error.number()) != appshell::EngineErrorKind::Other) {
        CloseSettingsDb();
        throw error;
    }
    // The open table says more about the place than the file does, so its name is preferred in the
    // message.
    QString where;
    if (rsSettings.IsOpen())
        where = rsSettings.TableName();
    else if (dbSettings.IsOpen())
        where = dbSettings.Path();
    appshell::FatalError(QStringLiteral("DB0"), static_cast<int16_t>(error.number()),
                         where + QStringLiteral(": ") + error.text());
}

} // namespace settings
