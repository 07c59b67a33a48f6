/*
 * Brings the open settings file up to a target version by running one upgrade step per version,
 * after keeping a copy of the file. UpgradeSettingsDatabase makes the copy and then repeats
 * RunNextStep, which rereads the version, runs the matching step from a table of functions, and
 * commits its changes together with the new version number. The steps work on the shared
 * dbSettings and on rsSettings, which holds one table at a time, so a helper that opens a table
 * needs the previous one closed. Messages queue up during a step and are shown after its commit.
 * The steps build on each other's rows, counts and columns and must run in ascending order.
 */
#include "settings/SettingsUpgrade.h"

#include "appraisaldb/LongBinary.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/ConverterExchange.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"
#include "settings/LayoutSets.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsLoaders.h"
#include "settings/SettingsSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace settings {

namespace jet = platform::jet;
using jet::Value;

namespace {

// The lowest version a step starts from, and the offset into the step table: the step from version
// n stands at index n - 3.
constexpr int16_t kFirstStep = 3;

// The key column of the text-keyed tables and of the numbered lists alike. In the lists it holds
// an integer, in tables such as 14Text a string.
const QString kKey = QStringLiteral("Parameter_Id");
const QString kListText = QStringLiteral("Txt_Value");
const QString kCrLf = QStringLiteral("\r\n");

// ---- Reports: collected while a step runs, shown once its transaction has committed ----

struct StepReports {
    // Fetched once per step by BeginStepReports and appended to that step's messages.
    QString label18;
    std::vector<std::pair<QString, QString>> messages; // key, extra text
};
// Shared by the step functions, which fill it through Report and Queue. RunNextStep empties it
// when a step is rolled back.
StepReports currentReports;
bool inStepTransaction = false; // a step called on its own shows its reports at once

// Within a transaction the message is only stored, so no box waits for the user while the file is
// held, and a step that is rolled back announces nothing.
void Queue(const QString& key, const QString& extra)
{
    if (inStepTransaction)
        currentReports.messages.emplace_back(key, extra);
    else
        appshell::ShowInfo(key, extra);
}

// Has to run before a step's first Report. ShowStepReports leaves the label empty behind it, so
// without this call the messages would lack their closing text.
void BeginStepReports()
{
    currentReports = StepReports{};
    currentReports.label18 = appshell::GetLabelText(QStringLiteral("18"));
}

// Puts the message together as first:second, tail, label. Adding six print labels from key 110 on,
// for example, gives "116:6 Label records. " followed by the label text.
void Report(const QString& first, const QString& second, const QString& tail)
{
    Queue(QStringLiteral("DB18"), first + QLatin1Char(':') + second + tail + currentReports.label18);
}

// A count written as a number: decimal with its sign position (a leading blank).
QString Count(int64_t number)
{
    return platform::basic::Str(number);
}

// Shows the messages in the order they were queued, and must be called after the commit.
void ShowStepReports(int16_t from)
{
    // The list is moved out before the first box opens, so the shared one is already empty and
    // ready for the next step while the user reads.
    const StepReports reports = std::exchange(currentReports, StepReports{});
    for (const auto& [key, extra] : reports.messages) {
        appshell::ShowInfo(key, extra);
        // From the step to 8 on, the hourglass comes back after each report (the box resets it).
        if (from >= 7)
            platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
}

// The logo the converter unpacked for the step to 5 before the step's transaction began; empty when
// the step runs without one (it then unpacks the logo itself).
std::optional<ArtworkConversion> preparedArtwork;

// Gives a reference to the one probe, created on first use, so that SetSettingsStepProbe can
// replace it in place. It is empty until someone installs one, and RunNextStep tests for that.
SettingsStepProbe& StepProbe()
{
    static SettingsStepProbe probe;
    return probe;
}

// ---- Engine access: a refusal ends the upgrade with the engine's report ----

template <typename Work> auto Engine(Work&& work)
{
    // Returns whatever the work returns. After a JetError there is no value to hand back, so the
    // callers rely on ReportSettingsDbFailure not returning. Exceptions of other types pass
    // through untouched.
    try {
        return work();
    } catch (const jet::JetError& error) {
        ReportSettingsDbFailure(error);
    }
}

// Needs an Edit or AddNew already begun on rsSettings, and the caller still has to call Update.
void SetField(const QString& column, const Value& value)
{
    Engine([&] { rsSettings.SetField(column, value); });
}

// ---- Columns ----

void AppendSettingsField(const QString& table, jet::FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    // Name, type and size are overwritten, but attributes the caller set beforehand stay.
    // UpgradeSettings3To4 depends on this for its auto-increment column.
    field.name = name;
    field.type = type;
    field.size = size;
    // Text columns must accept "", because steps store it as a starting value, for instance in
    // Today_Gold. The flag is only ever switched on here, so a FieldDef used for a second column
    // has to be reset first.
    if (type == jet::dbText || type == jet::dbMemo)
        field.allowZeroLength = true;
    // Not wrapped in Engine: a JetError from here travels up as it is to RunNextStep, which rolls
    // the step back and throws it on.
    dbSettings.AppendField(table, field);
}

// A column to be added together with its starting value. The size is in bytes for the numeric
// types (2 for dbInteger, 4 for dbSingle) and the width in characters for text.
struct NewColumn {
    const char* name;
    int16_t type;
    int16_t size;
    Value value; // what the step writes into the row "Margin"
};

// The parameter is an int16_t so that the Value carries the same type as the dbInteger column it
// is written to.
NewColumn IntegerColumn(const char* name, int16_t value)
{
    return {name, jet::dbInteger, 2, Value(value)};
}
NewColumn SingleColumn(const char* name, float value)
{
    return {name, jet::dbSingle, 4, Value(value)};
}
// The starting value may be empty, since AppendSettingsField lets text columns take zero-length
// strings.
NewColumn TextColumn(const char* name, int16_t width, const char* value)
{
    return {name, jet::dbText, width, Value(QString::fromUtf8(value))};
}

// Appends the columns to 1Margin in their order, then sets them all in the row "Margin" with one save.
void AddMarginColumns(const std::vector<NewColumn>& columns)
{
    // The columns are appended before the table is opened, so the recordset opened afterwards
    // already has the new fields and one Edit can fill them all.
    for (const NewColumn& column : columns) {
        jet::FieldDef field;
        AppendMarginField(field, QString::fromLatin1(column.name), column.type, column.size);
    }
    OpenSettingsTable(QStringLiteral("1Margin"));
    if (!FindSettingsRow(QStringLiteral("Margin")))
        appshell::FatalError(QStringLiteral("PM2"), 0, QStringLiteral("Margin"));
    // A single Edit and Update covers all the new values, so the row is saved once however many
    // columns a step adds.
    Engine([&] { rsSettings.Edit(); });
    for (const NewColumn& column : columns)
        SetField(QString::fromLatin1(column.name), column.value);
    Engine([&] { rsSettings.Update(); });
    CloseSettingsTable();
}

// ---- Lists ----

// Row 9999 of the list open in rsSettings := count; a missing row ends the program with "PM1" and word.
void SetListCount(const QString& word, int count)
{
    // The key is given as int16_t to match the integer key of the list tables. 9999 lies far above
    // the row numbers in use, so the count row does not collide with an entry.
    if (!FindSettingsRow(int16_t{9999}))
        appshell::FatalError(QStringLiteral("PM1"), 0, word);
    Engine([&] {
        rsSettings.Edit();
        // The count is stored as text because it shares the column of the entries. With rows
        // numbered from 0 it is also the next free key: rows 0 to 109 give "110".
        rsSettings.SetField(kListText, QString::number(count));
        rsSettings.Update();
    });
}

// Expects the list open in rsSettings and gives the texts consecutive keys. It leaves row 9999
// alone, so the caller has to follow with SetListCount.
void AddListRows(int16_t firstKey, const QStringList& texts)
{
    int16_t key = firstKey;
    for (const QString& text : texts)
        AddSettingsRow(key++, text);
}

// Adds printed labels from firstKey on and sets the count (4Prt), with the step's report.
void AddPrintLabels(int16_t firstKey, const QStringList& texts)
{
    // firstKey must be the count the list has at that version, or the keys would leave a gap or
    // run into existing rows. From 110 with six labels the rows are 110 to 115 and the count
    // becomes 116, where the step to 11 goes on.
    OpenSettingsTable(QStringLiteral("4Prt"));
    AddListRows(firstKey, texts);
    const int count = firstKey + int(texts.size());
    SetListCount(QStringLiteral("Prt9999"), count);
    CloseSettingsTable();
    Report(QString::number(count), QString::number(texts.size()), QStringLiteral(" Label records. "));
}

// Opens and closes 14Text itself, so no other table may be in use in rsSettings. The row must
// exist, and its whole text is replaced whatever it held before.
void SetTextTxt(const QString& key, const QString& text)
{
    OpenSettingsTable(QStringLiteral("14Text"));
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM2"), 0, key);
    Engine([&] {
        rsSettings.Edit();
        rsSettings.SetField(QStringLiteral("Txt"), text);
        rsSettings.Update();
    });
    CloseSettingsTable();
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Text records. "));
}

// The twelve appraisal-type rows Txt10 ... Txt111 with their value labels and expiration entries.
struct AppraisalTypeLabel {
    const char* label;
    // Empty where the type has no expiration entry. The column Exp is two characters wide, so
    // longer entries would not fit.
    const char* expiration;
};
// The position in this array is the type number used in the key: "Insurance Value:" at index 3
// belongs to Txt13 and "Fair Market Value:" at index 11 to Txt111. Moving an entry would relabel
// another row.
constexpr AppraisalTypeLabel kAppraisalTypeLabels[12] = {
    {"Appraisal Value:", ""},   {"Comparison Value:", ""},     {"Estate Value:", ""},
    {"Insurance Value:", "12"}, {"Liquidation Value:", ""},    {"Replacement Value:", ""},
    {"Collateral Value:", ""},  {"Diamond Report Value:", ""}, {"Gemstone Report Value:", ""},
    {"Estimated Value:", ""},   {"Certificate of Sale:", ""},  {"Fair Market Value:", "12"},
};

// The number is appended without padding: type 0 gives Txt10, type 9 gives Txt19 and type 11 gives
// Txt111.
QString AppraisalTypeKey(int type)
{
    return QStringLiteral("Txt1") + QString::number(type);
}

// Puts a CR LF between the lines but none after the last. A text meant to end with a line break
// therefore closes with an empty entry, and an empty entry in the middle gives a blank line.
QString Lines(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list.join(kCrLf);
}

// ---- Layout ----

const char* const kOldElementNames[9] = {"Company",   "Address",    "Picture", "Title", "CertNo",
                                         "Signature", "Disclaimer", "Text",    "Label"};
// Kept apart from the nine names above because their elements live in the array lyoExtras and get
// a fixed value when they are written.
const char* const kExtraNames[3] = {"Cover_Letter", "Limit_Conditions", "Appendix"};

// Runs in the same order as kOldElementNames and is paired with it by index. Changing one order
// alone would store an element under another one's key.
PrintItem* OldElements[9] = {&lyoCompany,   &lyoAddress,    &lyoPicture, &lyoTitle, &lyoCertNo,
                             &lyoSignature, &lyoDisclaimer, &lyoText,    &lyoLabel};

// Switches the element on (-1 is true) and replaces its font. Value, Align and FontColor stay as
// they were read from the old row.
void SetMiniFont(PrintItem& element, float size, int16_t bold, int16_t italic)
{
    element.Printme = -1;
    element.FontName = QStringLiteral("Arial");
    element.FontSize = size;
    element.FontBold = bold;
    element.FontItalic = italic;
}

// Changes only the elements in memory, so it must come after the certificate rows are written and
// before the mini-certificate rows. The picture is switched off, lyoText and lyoLabel keep their
// alignment, and the three extras are not touched at all.
void ChangeToMiniCertificate()
{
    SetMiniFont(lyoCompany, 10, -1, 0);
    lyoCompany.Align = 2;
    SetMiniFont(lyoAddress, 9, 0, -1);
    lyoAddress.Align = 2;
    lyoPicture.Printme = 0;
    SetMiniFont(lyoTitle, 8, -1, 0);
    lyoTitle.Align = 1;
    SetMiniFont(lyoCertNo, 8, -1, 0);
    lyoCertNo.Align = 2;
    SetMiniFont(lyoSignature, 8, 0, 0);
    lyoSignature.Align = 0;
    SetMiniFont(lyoDisclaimer, 5, 0, 0);
    lyoDisclaimer.Align = 0;
    SetMiniFont(lyoText, 6, -1, 0);
    SetMiniFont(lyoLabel, 6, 0, 0);
}

// The path has no extension. The logo conversion uses it for the unpacked picture and the same
// path with ".cmp" for the compressed one, while the step to 14 uses it as a plain work file.
QString LogoWorkFile()
{
    const QString folder = appshell::ConverterFolder();
    // Creates the folder if it does not exist yet, because the export that follows writes a file
    // into it.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/logo");
}

// ---- The copy kept before the first step ----

// The open file copied by the engine (one committed state even while other programs have the file open),
// under a temporary name until it is complete, never by copying its bytes.
void CopyDatabaseFile(const QString& source, const QString& destination)
{
    jet::CopyDatabase(source, destination);
}

// ---- One step in its transaction ----

int16_t EffectiveVersion(int16_t version)
{
    // A file marked 0, 1 or 2 is treated as version 3 and starts with the first step. Higher
    // versions pass unchanged.
    return std::max(version, kFirstStep);
}

// Called inside the step's transaction, so the stored version and the changes it stands for become
// visible together or not at all.
void WriteReachedVersion(int16_t version)
{
    OpenSettingsTable(QStringLiteral("0Parameters"));
    Engine([&] {
        // A file without the row FileId gets one, while an existing row is edited. The key is set
        // in both cases, which leaves an existing row's key as it was.
        if (FindSettingsRow(QStringLiteral("FileId")))
            rsSettings.Edit();
        else
            rsSettings.AddNew();
        rsSettings.SetField(kKey, QStringLiteral("FileId"));
        // Count puts a blank in front of the number, so version 5 is stored as " 5".
        rsSettings.SetField(QStringLiteral("Version"), Count(version));
        rsSettings.Update();
    });
    CloseSettingsTable();
}

// Runs the next step the file needs, in one transaction with the version it reaches; false when the file
// is already at targetVersion. The step to 5 waits for the outside photo converter (minutes, and a
// question to the user): that wait happens before the transaction, so the other programs can go on
// writing the file meanwhile, and only the result is written inside it.
bool RunNextStep(int16_t targetVersion)
{
    jet::Workspace& workspace = dbSettings.GetWorkspace();
    int16_t from = 0;
    for (;;) {
        // A first look outside the transaction, enough to see that nothing is left to do or that
        // the logo has to be unpacked. It is not relied on for the step itself.
        const int16_t seen = EffectiveVersion(ReadSettingsVersion());
        if (seen >= targetVersion)
            return false;
        // The step from 4 is the one that needs the converter. Its result waits in preparedArtwork
        // until UpgradeSettings4To5 takes it.
        if (seen == 4)
            preparedArtwork = UnpackArtworkPicture();
        workspace.BeginSchemaTrans();
        try {
            // Read again inside the transaction, because another program may have moved the file
            // on since the first look, above all during a long conversion.
            from = EffectiveVersion(ReadSettingsVersion());
        } catch (...) {
            preparedArtwork.reset();
            // The level is checked because the failure may already have ended the transaction, and
            // then there is nothing left to roll back.
            if (workspace.TransactionLevel() > 0)
                workspace.Rollback();
            throw;
        }
        // Leaves the loop with the transaction still open, and the step runs in it. If seen was 4
        // but from is now 5, the unpacked logo is dropped, the transaction is rolled back and the
        // next round starts from 5.
        if (from == seen)
            break;
        // Another program upgraded the file meanwhile: look again.
        preparedArtwork.reset();
        workspace.Rollback();
    }
    try {
        BeginStepReports();
        // From here on Queue collects messages, and RunSettingsUpgradeStep does not begin the
        // reports a second time.
        inStepTransaction = true;
        RunSettingsUpgradeStep(from);
        // The probe runs after the step's changes but before the version is written. An exception
        // from it undoes the step like any other failure.
        if (StepProbe())
            StepProbe()(from);
        // Last write before the commit. If the program stops earlier, the file keeps its old
        // version and none of the step's changes, so the step can simply be run again.
        WriteReachedVersion(static_cast<int16_t>(from + 1));
        workspace.CommitTrans();
        inStepTransaction = false;
        preparedArtwork.reset();
    } catch (...) {
        inStepTransaction = false;
        preparedArtwork.reset();
        // The step may have failed with a table open and an edit pending, so the recordset is
        // closed before the transaction under it is rolled back.
        rsSettings.Close();
        if (workspace.TransactionLevel() > 0)
            workspace.Rollback();
        // Drops the messages of a step whose changes no longer exist.
        currentReports = StepReports{};
        throw;
    }
    // Outside the try block: the step is committed by now, and trouble while showing a message
    // must not lead into the rollback.
    ShowStepReports(from);
    return true;
}

} // namespace

// ---- Hook and driver ----

void InstallSettingsUpgrade()
{
    // Only hands over the function, so nothing is upgraded at this point.
    SetSettingsUpgrade(&UpgradeSettingsDatabase);
}

// fileVersion serves only to name the copy; the steps read the version from the file themselves.
// Returns the path of the copy.
QString UpgradeSettingsDatabase(int16_t fileVersion)
{
    // Comes before the first step, so that if the copy cannot be made the exception leaves the
    // file unchanged.
    const QString copy = KeepSettingsCopy(fileVersion);
    // Steps are committed one by one. If the step from 9 fails, the file stays a complete version
    // 9 and a later run continues from there.
    RunSettingsUpgradeSteps(kSettingsSchemaVersion);
    // The upgraded file gets its page checksums. One that cannot have them now (another program is
    // reading it) works on without and gets them at its next Compact; it is whole either way.
    try {
        dbSettings.AddPageChecksums();
    } catch (const jet::JetError&) {
    }
    return copy;
}

void RunSettingsUpgradeSteps(int16_t targetVersion)
{
    // A target above the newest schema is lowered to it. A target at or below the file's version
    // runs no step.
    targetVersion = std::min(targetVersion, kSettingsSchemaVersion);
    // The body is empty because RunNextStep does the work, one version per call, until it returns
    // false.
    while (RunNextStep(targetVersion)) {
    }
}

QString KeepSettingsCopy(int16_t fileVersion)
{
    // The copy goes into the folder of the settings file. marvane.MDB at version 4 becomes
    // marvane-v4.bak, then marvane-v4-2.bak if that name is taken, and so on.
    const QFileInfo file(dbSettings.Path());
    const QString stem = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("-v") +
                         QString::number(fileVersion);
    QString copy = stem + QStringLiteral(".bak");
    // Looks for the first free name, so copies from earlier attempts are never overwritten.
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bak");
    CopyDatabaseFile(file.absoluteFilePath(), copy);
    return copy;
}

// Runs one step without a transaction and without writing the reached version; RunNextStep adds
// both. Called on its own, the step shows its messages at once.
void RunSettingsUpgradeStep(int16_t from)
{
    using Step = void (*)();
    // In order of starting version without gaps: 21 entries for the versions 3 to 23. A new step
    // goes at the end, together with a higher kSettingsSchemaVersion, because the range check and
    // the index depend on the two agreeing.
    static constexpr Step kSteps[] = {
        UpgradeSettings3To4,   UpgradeSettings4To5,   UpgradeSettings5To6,   UpgradeSettings6To7,
        UpgradeSettings7To8,   UpgradeSettings8To9,   UpgradeSettings9To10,  UpgradeSettings10To11,
        UpgradeSettings11To12, UpgradeSettings12To13, UpgradeSettings13To14, UpgradeSettings14To15,
        UpgradeSettings15To16, UpgradeSettings16To17, UpgradeSettings17To18, UpgradeSettings18To19,
        UpgradeSettings19To20, UpgradeSettings20To21, UpgradeSettings21To22, UpgradeSettings22To23,
        UpgradeSettings23To24,
    };
    // Keeps the index inside the table: 3 is the first valid value and 23 the last. Unlike
    // RunNextStep, this function does not raise lower versions to 3.
    if (from < kFirstStep || from >= kSettingsSchemaVersion)
        throw jet::JetError(jet::err::InvalidArgument, QStringLiteral("No settings upgrade step from %1").arg(from));
    // Within RunNextStep the reports are already begun. A direct call has to fetch the label text
    // here.
    if (!inStepTransaction)
        BeginStepReports();
    // A file at version 4 gives index 1, the step to 5.
    kSteps[from - kFirstStep]();
}

// Returns the probe that was installed before, so the caller can put it back. An empty one
// switches probing off.
SettingsStepProbe SetSettingsStepProbe(SettingsStepProbe probe)
{
    return std::exchange(StepProbe(), std::move(probe));
}

// ---- Appenders ----

void AppendLoginsField(jet::FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendSettingsField(QStringLiteral("11Logins"), field, name, type, size);
}
void AppendArtField(jet::FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendSettingsField(QStringLiteral("10Art"), field, name, type, size);
}
void AppendMarginField(jet::FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendSettingsField(QStringLiteral("1Margin"), field, name, type, size);
}
void AppendTextField(jet::FieldDef& field, const QString& name, int16_t type, int16_t size)
{
    AppendSettingsField(QStringLiteral("14Text"), field, name, type, size);
}

// ---- The steps ----

void UpgradeSettings3To4()
{
    jet::FieldDef loginNumber;
    // Set before the append, because the attribute is part of the definition that creates the
    // column. The step to 6 builds the primary key of the logins on this column.
    loginNumber.attributes = jet::dbAutoIncrField;
    AppendLoginsField(loginNumber, QStringLiteral("numLogin_Id"), jet::dbLong, 4);
    OpenSettingsTable(QStringLiteral("11Logins"));
    CloseSettingsTable();
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Login records. "));

    AddMarginColumns({IntegerColumn("Sort_Index", 0), IntegerColumn("MI_Separator", 2)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));

    OpenSettingsTable(QStringLiteral("4Prt"));
    // Continues the list at key 88. The 22 labels take the keys 88 to 109, which gives the count
    // 110 set below.
    AddListRows(88, {QStringLiteral("Watch(es):"),
                     QStringLiteral("Type:"),
                     QStringLiteral("Brand:"),
                     QStringLiteral("Model:"),
                     QStringLiteral("Serial Number:"),
                     QStringLiteral("Size/Gender:"),
                     QStringLiteral("Crystal:"),
                     QStringLiteral("Dial Color:"),
                     QStringLiteral("Strap Color:"),
                     QStringLiteral("Mechanism:"),
                     QStringLiteral("Display Attributes:"),
                     QStringLiteral("Numbering System:"),
                     QStringLiteral("Features:"),
                     QStringLiteral("with deployment buckle"),
                     QStringLiteral("jewels"),
                     QStringLiteral("Band:"),
                     QStringLiteral("Circled"),
                     QStringLiteral("Matching:"),
                     QStringLiteral("Executor:"),
                     QStringLiteral("Deceased:"),
                     QStringLiteral("Date of death:"),
                     QStringLiteral("Phenomena:")});
    // Replaces the wording of one existing label. The row has to be there; it is not added.
    if (!FindSettingsRow(int16_t{53}))
        appshell::FatalError(QStringLiteral("PM1"), 0, QStringLiteral("Prt53"));
    Engine([&] {
        rsSettings.Edit();
        rsSettings.SetField(kListText, QStringLiteral("Blemish"));
        rsSettings.Update();
    });
    SetListCount(QStringLiteral("Prt9999"), 110);
    CloseSettingsTable();
    Report(QStringLiteral("110"), QStringLiteral("33"), QStringLiteral(" Customization records. "));

    OpenSettingsTable(QStringLiteral("7Shapes"));
    // Rows 8, 18 and 19 get new texts in place. Row 19 is the last of the list, hence the count
    // 20, and the step to 9 adds its shapes from key 20 on.
    UpdateSettingsRow(8, QStringLiteral("Antique"));
    UpdateSettingsRow(18, QStringLiteral("other round..."));
    UpdateSettingsRow(19, QStringLiteral("other fancy..."));
    SetListCount(QStringLiteral("Shape9999"), 20);
    CloseSettingsTable();
    Report(QStringLiteral("20"), QStringLiteral("3"), QStringLiteral(" Customization records. "));

    // Comes after 7Shapes is closed, because it opens its own table in rsSettings. The step to 5
    // changes a column of 12Watches and so needs the table to exist.
    CreateWatchBrandsTable();
}

void UpgradeSettings4To5()
{
    // Text columns that older files already have. They are changed in place to accept empty
    // strings, as the columns added through AppendSettingsField do from the start.
    const std::pair<const char*, const char*> textColumns[] = {
        {"0Parameters", "Version"},     {"0Parameters", "Title"},   {"1Margin", "Date_Format"},
        {"2Factors", "Grading_System"}, {"3Layout", "FontName"},    {"3Layout", "Value"},
        {"4Prt", "Txt_Value"},          {"5Scr", "Txt_Value"},      {"6Jewelrys", "Txt_Value"},
        {"7Shapes", "Txt_Value"},       {"8Stones", "Txt_Value"},   {"9Insert", "Txt_Value"},
        {"11Logins", "txtName"},        {"12Watches", "Txt_Value"}, {"14Text", "Txt"},
    };
    for (const auto& [table, column] : textColumns)
        dbSettings.SetAllowZeroLength(QString::fromLatin1(table), QString::fromLatin1(column), true);

    // Run on its own, the step unpacks the logo itself; in its transaction it finds it unpacked already.
    const ArtworkConversion conversion =
        preparedArtwork ? *std::exchange(preparedArtwork, std::nullopt) : UnpackArtworkPicture();
    int artworkRows = 0;
    bool failed = false;
    OpenSettingsTable(QStringLiteral("10Art"));
    // A file without the row Artwork has nothing to convert. The step then reports 0 rows and does
    // not count as failed.
    if (FindSettingsRow(QStringLiteral("Artwork"))) {
        // A logo that cannot be converted does not stop the upgrade: the row keeps its old bytes,
        // the step completes, and the user gets the extra message DB185.
        failed = !ConvertArtworkPicture(conversion);
        artworkRows = 1;
    }
    CloseSettingsTable();

    // Because Count puts a blank before each number, the message reads " 1: 1 ArtWork records. "
    // when the row exists and " 1: 0 ArtWork records. " when it does not.
    Report(Count(1), Count(artworkRows), QStringLiteral(" ArtWork records. "));
    if (failed) {
        Queue(QStringLiteral("DB185"),
              Count(1) + QLatin1Char(':') + Count(1) + QStringLiteral(" ArtWork photos.") + currentReports.label18);
    }
}

// Reads the logo, lets the converter unpack it through files and returns both forms, without
// writing to the database. The member unpacked stays false if there was no picture or the
// converter gave no readable answer.
ArtworkConversion UnpackArtworkPicture()
{
    const QString column = QStringLiteral("picPicture");
    ArtworkConversion conversion;
    // Opens the exchange with the converter, which "Shut" closes at the end. Both are sent even
    // when there is no logo to unpack.
    appshell::SendConverterCommand(QStringLiteral("Init"), QString(), QString());
    appshell::ShowProgressBar();
    const QString base = LogoWorkFile();
    OpenSettingsTable(QStringLiteral("10Art"));
    if (FindSettingsRow(QStringLiteral("Artwork")) && Engine([&] { return rsSettings.FieldSize(column); }) > 0) {
        // The original bytes are kept so that ConvertArtworkPicture can tell later whether the row
        // still holds the same picture.
        conversion.compressed = Engine([&] { return rsSettings.Field(column).ToBytes(); });
        // A picture left from an earlier run must not pass for the converter's answer.
        QFile::remove(base);
        Engine([&] { return appraisaldb::ExportFieldToFile(rsSettings, column, base + QStringLiteral(".cmp")); });
    }
    // Nothing of the file stays open while the converter works.
    CloseSettingsTable();
    if (!conversion.compressed.isEmpty()) {
        // The converter gets the name without an extension. The compressed input lies beside it as
        // ".cmp", and the unpacked picture is expected under the bare name.
        if (appshell::SendConverterCommand(QStringLiteral("Conv"), base, QStringLiteral("Store Logo, ArtWork"))) {
            QFile unpacked(base);
            if (unpacked.open(QIODevice::ReadOnly)) {
                conversion.picture = unpacked.readAll();
                // Set only once the result file could be opened, so a converter that reports
                // success without leaving a file counts as a failure.
                conversion.unpacked = true;
            }
            // Closed before it is removed, since Windows does not delete a file that is still
            // open.
            unpacked.close();
            QFile::remove(base);
        }
        QFile::remove(base + QStringLiteral(".cmp"));
    }
    appshell::SendConverterCommand(QStringLiteral("Shut"), QString(), QString());
    appshell::HideProgressBar();
    return conversion;
}

// Needs rsSettings standing on the row Artwork. Returns true when the picture was replaced or
// there is none, and false when the row has to stay as it is.
bool ConvertArtworkPicture(const ArtworkConversion& conversion)
{
    const QString column = QStringLiteral("picPicture");
    // An empty picture field needs no conversion and is not a failure.
    if (Engine([&] { return rsSettings.FieldSize(column); }) <= 0)
        return true;
    // The picture unpacked must be the one the row still holds.
    if (!conversion.unpacked || Engine([&] { return rsSettings.Field(column).ToBytes(); }) != conversion.compressed)
        return false;
    // Within RunNextStep this write belongs to the step's transaction, so the compressed original
    // can be restored until the commit.
    Engine([&] {
        rsSettings.Edit();
        rsSettings.AppendChunk(column, conversion.picture);
        rsSettings.Update();
    });
    return true;
}

void UpgradeSettings5To6()
{
    const QString logins = QStringLiteral("11Logins");
    // A file whose index was never made gets it all the same.
    if (dbSettings.GetTableDef(logins).FindIndex(QStringLiteral("PrimaryKey")))
        dbSettings.DeleteIndex(logins, QStringLiteral("PrimaryKey"));
    // The login number added by the step to 4 becomes the key of the table.
    dbSettings.CreateIndex(logins, jet::IndexDef(QStringLiteral("PrimaryKey"), QStringLiteral("numLogin_Id"), true));

    // Copies one column into another row by row, and does nothing on an empty table. It opens and
    // closes the table itself, so the appends and deletions between the calls find it closed.
    const auto copyColumn = [&](const QString& from, const QString& to) {
        OpenSettingsTable(logins);
        Engine([&] {
            while (!rsSettings.IsEOF()) {
                rsSettings.Edit();
                rsSettings.SetField(to, rsSettings.Field(from));
                rsSettings.Update();
                rsSettings.MoveNext();
            }
        });
        CloseSettingsTable();
    };
    // Rebuilds txtName with a new definition by way of a temporary column: copy out, delete,
    // create, copy back, delete the temporary one. The order matters, since after the first
    // deletion txtTemp is the only place in the table that holds the names.
    jet::FieldDef temporary;
    AppendLoginsField(temporary, QStringLiteral("txtTemp"), jet::dbText, 80);
    copyColumn(QStringLiteral("txtName"), QStringLiteral("txtTemp"));
    dbSettings.DeleteField(logins, QStringLiteral("txtName"));
    jet::FieldDef name;
    AppendLoginsField(name, QStringLiteral("txtName"), jet::dbText, 80);
    copyColumn(QStringLiteral("txtTemp"), QStringLiteral("txtName"));
    dbSettings.DeleteField(logins, QStringLiteral("txtTemp"));
}

void UpgradeSettings6To7()
{
    // Takes the keys 110 to 115, continuing the count the step to 4 left, and sets the new count
    // to 116.
    AddPrintLabels(110, {QStringLiteral("Cut:"), QStringLiteral("Pavilion Angle (in degrees):"),
                         QStringLiteral("Star Percentage:"), QStringLiteral("Lower Half Percentage:"),
                         QStringLiteral("Crown Height Percentage:"), QStringLiteral("Girdle Thickness Percentage:")});
    // This wording lasts until the step to 9, which writes a longer form into the same row.
    SetTextTxt(QStringLiteral("Txt2"), GradingAppendixFirstForm());
}

void UpgradeSettings7To8()
{
    AddMarginColumns({IntegerColumn("Two_Photos_Inline", 1), IntegerColumn("Photos_Appdx_New_Page", 1),
                      IntegerColumn("Photos_per_Line", 0), IntegerColumn("Stretch_Photos", 0)});
    Report(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings8To9()
{
    OpenSettingsTable(QStringLiteral("7Shapes"));
    // Continues at key 20, the count left by the step to 4. The two shapes take 20 and 21, which
    // makes the count 22.
    AddListRows(20, {QStringLiteral("Asscher"), QStringLiteral("Cushion")});
    SetListCount(QStringLiteral("Shape9999"), 22);
    CloseSettingsTable();
    Report(QStringLiteral("22"), QStringLiteral("2"), QStringLiteral(" Shape records. "));
    // Overwrites the text the step to 7 wrote, so a file passing through both steps ends with this
    // one.
    SetTextTxt(QStringLiteral("Txt2"), GradingAppendixFinalForm());
}

void UpgradeSettings9To10()
{
    AddMarginColumns({IntegerColumn("Business_Position", 0)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings10To11()
{
    // The single label takes key 116 and the count becomes 117.
    AddPrintLabels(116, {QStringLiteral("Appraisal last updated on:")});

    AddMarginColumns({IntegerColumn("Min_Signature_Plot", 4)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));

    jet::FieldDef field;
    AppendLoginsField(field, QStringLiteral("numPicture"), jet::dbInteger, 2);
    // A fresh definition for the next column, so that nothing set for the last one, such as the
    // zero-length flag, carries over.
    field = jet::FieldDef();
    AppendLoginsField(field, QStringLiteral("txtPicture"), jet::dbText, 255);
    field = jet::FieldDef();
    AppendLoginsField(field, QStringLiteral("txtComments"), jet::dbMemo, 4);
    field = jet::FieldDef();
    AppendLoginsField(field, QStringLiteral("txtHiddenNotes"), jet::dbMemo, 4);

    appshell::ShowProgressBar();
    int marked = 0;
    OpenSettingsTable(QStringLiteral("11Logins"));
    Engine([&] {
        // Marks each existing login with -1 in the new column numPicture. With no logins the loop
        // is not entered, so the division by the record count cannot meet a zero.
        while (!rsSettings.IsEOF()) {
            ++marked;
            rsSettings.Edit();
            rsSettings.SetField(QStringLiteral("numPicture"), int16_t{-1});
            rsSettings.Update();
            rsSettings.MoveNext();
            // The share done so far, counting the current row: with eight logins the first gives
            // 12.5, which rounds half to even and shows as 12.
            const double percent = 100.0 / rsSettings.RecordCount() * marked;
            // If RecordCount is lower than the rows already passed, the value exceeds 100 (four
            // rows against a count of three give 133.3), and the bar is left where it stands.
            if (percent <= 100)
                appshell::SetProgressBarValue(int(platform::basic::RoundHalfEven(percent)));
        }
    });
    CloseSettingsTable();
    appshell::HideProgressBar();
    Report(Count(marked), Count(marked), QStringLiteral(" Login records. "));
}

void UpgradeSettings11To12()
{
    AddMarginColumns({IntegerColumn("Spacious_Print", 1)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings12To13()
{
    AddPrintLabels(117, {QStringLiteral("Appraisal must be reviewed regularly, no later than:")});
}

void UpgradeSettings13To14()
{
    OpenSettingsTable(QStringLiteral("9Insert"));
    // The new entry takes key 18, so the count row has to become 19.
    AddSettingsRow(18, QStringLiteral("Salutation"));
    SetListCount(QStringLiteral("Ins9999"), 19);
    CloseSettingsTable();
    Report(QStringLiteral("19"), QStringLiteral("1"), QStringLiteral(" Insert records. "));

    // Keys 118 and 119, which brings the count to 120, the starting key of the step to 17.
    AddPrintLabels(118, {QStringLiteral("Mini-Certificate"), QStringLiteral("Fancy")});

    AddMarginColumns({IntegerColumn("Max_Jewelry_Plot", 10), IntegerColumn("Max_Jewelry_Plot_M", 10),
                      IntegerColumn("Min_Artwork_Plot_M", 6), IntegerColumn("Min_Jewelry_Plot_M", 10),
                      IntegerColumn("Min_Diagram_Plot_M", 10), IntegerColumn("Min_Signature_Plot_M", 4),
                      IntegerColumn("Num_Copies_M", 1), IntegerColumn("Print_Orientation_M", 0),
                      IntegerColumn("Frame_All_Around_M", 1), IntegerColumn("Print_Units_M", 0),
                      SingleColumn("Top_Margin_M", 0.5f), SingleColumn("Bottom_Margin_M", 0.5f),
                      SingleColumn("Left_Margin_M", 0.5f), SingleColumn("Right_Margin_M", 3.5f),
                      SingleColumn("SubTitle_Indent_M", 1), IntegerColumn("SubTitle_New_Line_M", 0),
                      IntegerColumn("Line_Under_Header_M", 0), IntegerColumn("Signature_Line_M", 1),
                      IntegerColumn("Business_Position_M", 0)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Setup records. "));

    OpenSettingsTable(QStringLiteral("3Layout"));
    // The order from here to the deletion is fixed. The old rows are read into memory, written as
    // the certificate set, changed, written again as the mini-certificate set, and only then
    // removed. Changing the fonts earlier would spoil the certificate set.
    ReadOldLayoutRows();
    WriteLayoutSetRows(kCertificateKind);
    ChangeToMiniCertificate();
    WriteLayoutSetRows(kMiniCertificateKind);
    DeleteOldLayoutRows();
    CloseSettingsTable();
    Report(QStringLiteral("36"), QStringLiteral("36"), QStringLiteral(" Printer records. "));

    // The logo column is split in two. Both new columns are appended first, filled from the old
    // one, and picPicture is deleted last.
    jet::FieldDef logo3;
    AppendArtField(logo3, QStringLiteral("picPicture3"), jet::dbLongBinary, 255);
    jet::FieldDef logo4;
    AppendArtField(logo4, QStringLiteral("picPicture4"), jet::dbLongBinary, 255);

    OpenSettingsTable(QStringLiteral("10Art"));
    if (FindSettingsRow(QStringLiteral("Artwork"))) {
        const QString path = LogoWorkFile();
        // One exported file supplies both new columns, so they start with the same picture. If the
        // export returns false, they stay without one.
        if (Engine([&] { return appraisaldb::ExportFieldToFile(rsSettings, QStringLiteral("picPicture"), path); })) {
            Engine([&] {
                rsSettings.Edit();
                appraisaldb::ImportFileToField(rsSettings, QStringLiteral("picPicture3"), path);
                appraisaldb::ImportFileToField(rsSettings, QStringLiteral("picPicture4"), path);
                rsSettings.Update();
            });
        }
    }
    CloseSettingsTable();
    // Comes after the copy and with the table closed. From here on picPicture no longer exists, so
    // the logo conversion of the step to 5 cannot run on a file of this version.
    dbSettings.DeleteField(QStringLiteral("10Art"), QStringLiteral("picPicture"));
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Artwork records. "));
}

void UpgradeSettings14To15()
{
    AddMarginColumns({IntegerColumn("Line_Before_Desc", 0), IntegerColumn("Line_Before_Total", 0)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings15To16()
{
    OpenSettingsTable(QStringLiteral("1Margin"));
    if (!FindSettingsRow(QStringLiteral("Margin")))
        appshell::FatalError(QStringLiteral("PM2"), 0, QStringLiteral("Margin"));
    Engine([&] {
        // Changes only rows that still hold 2, the value the step to 4 put in. Any other setting
        // is kept.
        if (ToInteger(rsSettings.Field(QStringLiteral("MI_Separator"))) == 2) {
            rsSettings.Edit();
            rsSettings.SetField(QStringLiteral("MI_Separator"), int16_t{5});
            rsSettings.Update();
        }
    });
    CloseSettingsTable();
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings16To17()
{
    AddPrintLabels(120, {QStringLiteral("Finger Size:")});

    OpenSettingsTable(QStringLiteral("14Text"));
    Engine([&] {
        rsSettings.AddNew();
        // The row for the last appraisal type is added here, because the loop further down also
        // labels Txt111 and needs it to be there.
        rsSettings.SetField(kKey, QStringLiteral("Txt111"));
        rsSettings.SetField(QStringLiteral("Txt"), DefaultLimitingConditions());
        rsSettings.Update();
    });
    CloseSettingsTable();
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Text records. "));

    jet::FieldDef label;
    // Both columns are appended while 14Text is closed, and the table is then opened again with
    // them for the loop.
    AppendTextField(label, QStringLiteral("Lbl"), jet::dbText, 50);
    jet::FieldDef expiration;
    AppendTextField(expiration, QStringLiteral("Exp"), jet::dbText, 2);
    OpenSettingsTable(QStringLiteral("14Text"));
    // Goes through the keys Txt10 to Txt111. Insurance and fair market value get the entry "12",
    // the other ten an empty one.
    for (int type = 0; type < 12; ++type) {
        SaveTextLblExp(AppraisalTypeKey(type), QString::fromUtf8(kAppraisalTypeLabels[type].label),
                       QString::fromUtf8(kAppraisalTypeLabels[type].expiration));
    }
    CloseSettingsTable();
    Report(QStringLiteral("12"), QStringLiteral("12"), QStringLiteral(" Text records. "));

    AddMarginColumns({IntegerColumn("Numbering_Index", 1), TextColumn("Numbering_Prefix", 10, "("),
                      TextColumn("Numbering_Suffix", 10, ")")});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings17To18()
{
    // Keys 121 to 123. The count becomes 124, where the step to 22 adds its label.
    AddPrintLabels(121, {QStringLiteral("Tax not included."), QStringLiteral("Local Tax not included."),
                         QStringLiteral("Item was not sold by us.")});
}

void UpgradeSettings18To19()
{
    AddMarginColumns({IntegerColumn("Prt_PrintingDate", 1), IntegerColumn("Prt_LastUpdatedDate", 1),
                      IntegerColumn("Prt_ExpirationDate", 1), IntegerColumn("Prt_ClientEveryPage", 0),
                      IntegerColumn("Prt_PhotosAtEnd", 0), IntegerColumn("Prt_SignatureAtBottom", 0)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Customization records. "));

    jet::FieldDef title;
    // The new column starts empty in all twelve rows, which works because AppendSettingsField
    // allows zero-length text.
    AppendTextField(title, QStringLiteral("Ttl"), jet::dbText, 30);
    OpenSettingsTable(QStringLiteral("14Text"));
    // The same walk over the twelve types as in the step to 17, with the same labels and
    // expiration entries, now with an empty title as well.
    for (int type = 0; type < 12; ++type) {
        SaveTextLblExpTtl(AppraisalTypeKey(type), QString::fromUtf8(kAppraisalTypeLabels[type].label),
                          QString::fromUtf8(kAppraisalTypeLabels[type].expiration), QString());
    }
    CloseSettingsTable();
    Report(QStringLiteral("12"), QStringLiteral("12"), QStringLiteral(" Text records. "));
}

void UpgradeSettings19To20()
{
    OpenSettingsTable(QStringLiteral("3Layout"));
    // The value is a single backslash; the second one is the escape of the C++ literal.
    lyoFooter.Value = QStringLiteral("\\");
    lyoFooter.Printme = 0;
    lyoFooter.FontName = QStringLiteral("Arial");
    lyoFooter.FontSize = 10;
    lyoFooter.FontBold = 0;
    lyoFooter.FontItalic = -1;
    lyoFooter.Align = 2;
    // One element is written twice, so the two rows differ only in their key. FontColor is not set
    // above, so both take whatever lyoFooter holds at that moment.
    AddLayoutRow(QStringLiteral("3Footer"), lyoFooter);
    AddLayoutRow(QStringLiteral("4Footer"), lyoFooter);
    CloseSettingsTable();
    Report(QStringLiteral("36"), QStringLiteral("1"), QStringLiteral(" Layout records. "));
}

void UpgradeSettings20To21()
{
    // The four Today columns start as empty strings, with room for 8 characters in the metals and
    // 30 in the date.
    AddMarginColumns({IntegerColumn("Frame_Around_Photos", 0), TextColumn("Today_Gold", 8, ""),
                      TextColumn("Today_Platinum", 8, ""), TextColumn("Today_Silver", 8, ""),
                      TextColumn("Today_Date", 30, "")});
    Report(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral(" Customization records. "));
}

void UpgradeSettings21To22()
{
    // Takes key 124 and leaves the list with a count of 125.
    AddPrintLabels(124, {QStringLiteral("Devaluation (such as damage):")});
}

void UpgradeSettings22To23()
{
    AddMarginColumns({IntegerColumn("Min_Summary_Plot", 3), IntegerColumn("Min_Summary_Plot_M", 3),
                      SingleColumn("Summary_Indent", 1), SingleColumn("Summary_Indent_M", 1),
                      IntegerColumn("Photos_per_Summary", 0)});
    Report(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(" Setup records. "));
}

void UpgradeSettings23To24()
{
    OpenSettingsTable(QStringLiteral("14Text"));
    // Adds twelve rows with the keys Txt30 to Txt311. Only the key is set, and the other columns
    // are left to the engine. The prefix Txt3 keeps them apart from Txt2 and the appraisal types
    // under Txt1.
    for (int phrase = 0; phrase < 12; ++phrase) {
        Engine([&] {
            rsSettings.AddNew();
            rsSettings.SetField(kKey, QStringLiteral("Txt3") + QString::number(phrase));
            rsSettings.Update();
        });
    }
    CloseSettingsTable();
    Report(QStringLiteral("12"), QStringLiteral("12"), QStringLiteral(" Text records. "));
}

// ---- Watch brands ----

void CreateWatchBrandsTable()
{
    // Builds the complete definition in memory, with two columns and the key index, and creates
    // the table with one call before any row is added.
    jet::TableDef table(QStringLiteral("12Watches"));
    jet::FieldDef key;
    appraisaldb::AppendFieldToTableDef(table, key, kKey, jet::dbInteger, 2);
    jet::FieldDef text;
    appraisaldb::AppendFieldToTableDef(table, text, kListText, jet::dbText, 255);
    table.AppendIndex(jet::IndexDef(QStringLiteral("PrimaryKey"), kKey, true));
    dbSettings.AppendTableDef(table);

    static const char* const kBrands[] = {"Accutron",
                                          "Arnex",
                                          "Audemares Piguet",
                                          "Baume & Mercier",
                                          "Belair",
                                          "Bertolucci",
                                          "Breitling",
                                          "Bulova",
                                          "Calvin Klein",
                                          "Cartier",
                                          "Citizen",
                                          "Colibri",
                                          "Concord",
                                          "Croton",
                                          "Cyma",
                                          "David Yurman",
                                          "Ebel",
                                          "Ecclissi",
                                          "ESQ",
                                          "Fendi",
                                          "Festina",
                                          "Fossil",
                                          "Genve",
                                          "Gucci",
                                          "H. Stern",
                                          "Hamilton",
                                          "Hermes",
                                          "Jager-Lacoultre",
                                          "Jules Jurgensen",
                                          "Longines",
                                          "Lucien Piccard",
                                          "Majesti",
                                          "Movado",
                                          "Omega",
                                          "Patec Philippe",
                                          "Pulsar",
                                          "Rado",
                                          "Raymond Weil",
                                          "Rolex",
                                          "Roven Dino",
                                          "Sector",
                                          "Seiko",
                                          "Swiss Army",
                                          "Tag Heuer",
                                          "Tiffany",
                                          "Tissot",
                                          "Universal Geneve",
                                          "Vacheron",
                                          "Van Cleef & Arpels",
                                          "Vizio",
                                          "Wittnauer",
                                          "Zodiac"};
    // Opened only now, because the table does not exist before AppendTableDef.
    OpenSettingsTable(QStringLiteral("12Watches"));
    // Keys start at 0 and follow the order of the array. The 52 brands take 0 to 51, and row ends
    // at 52.
    int16_t row = 0;
    for (const char* brand : kBrands)
        AddSettingsRow(row++, QString::fromUtf8(brand));
    // Row 9999 is added with the count "52". SetListCount cannot be used here, since it edits an
    // existing row and the new table has none.
    AddSettingsRow(9999, QString::number(row));
    CloseSettingsTable();
}

// ---- Layout routines ----

void ReadOldLayoutRows()
{
    // Needs 3Layout open and reads the rows under their old names, without a digit in front. The
    // loaded elements stay in the shared variables for WriteLayoutSetRows.
    for (int i = 0; i < 9; ++i)
        ReadPrintItem(QString::fromLatin1(kOldElementNames[i]), *OldElements[i]);
    for (int i = 0; i < 3; ++i)
        ReadPrintItem(QString::fromLatin1(kExtraNames[i]), lyoExtras[size_t(i)]);
    // A company or address left empty in the layout is filled from the registration entries of the
    // ini file. A text the file already has is kept.
    if (lyoCompany.Value.isEmpty())
        lyoCompany.Value = appshell::ReadIniString(QStringLiteral("Registration"), QStringLiteral("Company"));
    if (lyoAddress.Value.isEmpty())
        lyoAddress.Value = appshell::ReadIniString(QStringLiteral("Registration"), QStringLiteral("Address"));
    // Unlike company and address, the signature is replaced whenever the current login has a name,
    // even if the row held a text.
    if (!appraisaldb::curLogin.txtName.isEmpty())
        lyoSignature.Value = appraisaldb::curLogin.txtName;
}

// Adds twelve rows from the elements in memory, so what it writes depends on what
// ReadOldLayoutRows and ChangeToMiniCertificate did before.
void WriteLayoutSetRows(int16_t kind)
{
    // The digit goes in front of the old name: a kind of 3 would turn Company into 3Company. This
    // also keeps the new keys apart from the old rows, which are still in the table.
    const QString digit = QString::number(kind);
    for (int i = 0; i < 9; ++i)
        AddLayoutRow(digit + QString::fromLatin1(kOldElementNames[i]), *OldElements[i]);
    for (int i = 0; i < 3; ++i) {
        // Replaces whatever value was read from the old row. Font, alignment and the print flag of
        // the extras are kept.
        lyoExtras[size_t(i)].Value = QStringLiteral("desc");
        AddLayoutRow(digit + QString::fromLatin1(kExtraNames[i]), lyoExtras[size_t(i)]);
    }
}

// Adds one row to the layout table open in rsSettings. The element is written complete, so members
// the caller did not set go in with their current contents.
void AddLayoutRow(const QString& key, const PrintItem& element)
{
    Engine([&] {
        rsSettings.AddNew();
        rsSettings.SetField(kKey, key);
        rsSettings.SetField(QStringLiteral("Value"), element.Value);
        rsSettings.SetField(QStringLiteral("Printme"), element.Printme);
        rsSettings.SetField(QStringLiteral("FontName"), element.FontName);
        rsSettings.SetField(QStringLiteral("FontSize"), element.FontSize);
        rsSettings.SetField(QStringLiteral("FontBold"), element.FontBold);
        rsSettings.SetField(QStringLiteral("FontItalic"), element.FontItalic);
        rsSettings.SetField(QStringLiteral("Align"), element.Align);
        rsSettings.SetField(QStringLiteral("FontColor"), element.FontColor);
        rsSettings.Update();
    });
}

// Removes the same twelve names that ReadOldLayoutRows reads, so it must not run before their
// contents are in memory and written to the new rows.
void DeleteOldLayoutRows()
{
    for (const char* name : kOldElementNames)
        DeleteLayoutRow(QString::fromLatin1(name));
    for (const char* name : kExtraNames)
        DeleteLayoutRow(QString::fromLatin1(name));
}

void DeleteLayoutRow(const QString& key)
{
    // A missing row ends the program here, so the old layout has to be complete. "Font" is put
    // before the key in the message only.
    if (!FindSettingsRow(key))
        appshell::FatalError(QStringLiteral("PM1"), 0, QStringLiteral("Font") + key);
    // Deletes the row that FindSettingsRow has just made current.
    Engine([&] { rsSettings.Delete(); });
}

// ---- Texts ----

QString GradingAppendixFirstForm()
{
    // Written by the step to 7. The two empty entries at the start give two blank lines before the
    // first heading, and the one at the end closes the text with a line break.
    return Lines({"",
                  "",
                  "G.I.A. CLARITY GRADING SCALE:",
                  "",
                  "FLAWLESS and Internally Flawless:",
                  "Stones of this grade show no internal or external inclusions of any kind when examined by a "
                  "trained grader with a 10x loupe or microscope under normal lighting.",
                  "",
                  "VVS1 and VVS2:",
                  "Very, very slightly included: the inclusions are so minute that they are difficult to locate "
                  "even under 10x magnification; typical are tiny carbon pinpoints, faint clouds, small nicks, "
                  "fine scratches or minute knots.",
                  "",
                  "VS1 , VS2, SI1 And SI2:",
                  "These grades lie between the VVS grades and the imperfect grades. Very slightly included (VS) "
                  "stones show minor inclusions that are seen with some effort under 10x magnification; slightly "
                  "included (SI) stones show inclusions that are noticeable under 10x but are usually not seen "
                  "with the unaided eye.",
                  "",
                  "I1 , I2 And I3:",
                  "Imperfect: the inclusions, or bad cleavages, are visible to the unaided eye and may affect the "
                  "transparency, brilliance or durability of the stone.",
                  "",
                  "",
                  "G.I.A. COLOR GRADING SCALE:",
                  "",
                  "D, E, F: Colorless",
                  "",
                  "G, H, I, J: Near Colorless",
                  "",
                  "K, L, M: Faint",
                  "",
                  "N, O, P, Q, R: Very Light",
                  "",
                  "S, T, U, V, W, X, Y, Z: Light",
                  ""});
}

QString GradingAppendixFinalForm()
{
    // Differs from the first form in two added summary lines, one under each scale heading, and in
    // the last color group: Z is taken out of Light and gets a line of its own.
    return Lines({"",
                  "",
                  "G.I.A. CLARITY GRADING SCALE:",
                  "",
                  " *   FL - IF   *   VVS1 - VVS2   *   VS1 - VS2   *   SI1 - SI2   *   I1 - I2 - I3   *",
                  "",
                  "FLAWLESS and Internally Flawless:",
                  "Stones of this grade show no internal or external inclusions of any kind when examined by a "
                  "trained grader with a 10x loupe or microscope under normal lighting.",
                  "",
                  "VVS1 and VVS2:",
                  "Very, very slightly included: the inclusions are so minute that they are difficult to locate "
                  "even under 10x magnification; typical are tiny carbon pinpoints, faint clouds, small nicks, "
                  "fine scratches or minute knots.",
                  "",
                  "VS1 , VS2, SI1 And SI2:",
                  "These grades lie between the VVS grades and the imperfect grades. Very slightly included (VS) "
                  "stones show minor inclusions that are seen with some effort under 10x magnification; slightly "
                  "included (SI) stones show inclusions that are noticeable under 10x but are usually not seen "
                  "with the unaided eye.",
                  "",
                  "I1 , I2 And I3:",
                  "Imperfect: the inclusions, or bad cleavages, are visible to the unaided eye and may affect the "
                  "transparency, brilliance or durability of the stone.",
                  "",
                  "",
                  "G.I.A. COLOR GRADING SCALE:",
                  "",
                  " *   D  E  F   *   G  H  I  J   *   K  L  M   *   N  O  P  Q  R   *   S  T  U  V  W  X  Y   *  Z  *",
                  "",
                  "D, E, F: Colorless",
                  "",
                  "G, H, I, J: Near Colorless",
                  "",
                  "K, L, M: Faint",
                  "",
                  "N, O, P, Q, R: Very Light",
                  "",
                  "S, T, U, V, W, X, Y: Light",
                  "",
                  "Z: Fancy Yellow",
                  ""});
}

QString DefaultLimitingConditions()
{
    // The names in double angle brackets are stored in the row Txt111 exactly as written; no
    // replacement takes place in this step.
    return Lines(
        {"<<Customer Name>> <<MI>> <<Last Name>>",
         "<<Street>>",
         "<<City>> <<State>> <<Zip>>",
         "",
         "",
         "This appraisal describes the items listed and estimates their replacement value, based on a systematic "
         "examination of their materials and construction. The values stated rest on the subjective opinion of "
         "the appraiser.",
         "",
         "The items were examined with the instruments appropriate to them, within the limits that their mounting "
         "and make-up allow. The values of timepieces reflect their depreciation through age and wear.",
         "",
         "This appraisal is not intended as a guide for comparison shopping, and the firm assumes no liability for "
         "any action taken on the basis of it. Its use in any advertising is forbidden. This appraisal is not an "
         "offer to purchase the items described.",
         "",
         "Appraising is not a pure science; values estimated by different appraisers for the same item may "
         "differ.",
         "",
         "No diamond is graded \"Flawless\" unless it has been examined and graded unmounted.",
         "",
         "This report is not an indication of verification of ownership or title.",
         "",
         "Possession of this report, or of a copy, does not carry with it the right of publication, nor may it be "
         "used for any purpose by anyone but the client without the written consent of the appraiser.",
         "",
         "All weights, grades and measurements are approximate, as far as the mounting permits them to be taken; "
         "stones were graded mounted unless stated otherwise.",
         "",
         "A stamped metal quality mark is not conclusive; unstamped metal was tested with acid. Mountings are "
         "taken as mass-produced unless stated otherwise.",
         "",
         "Irreplaceable articles, and articles of foreign manufacture, are valued at the price of comparable "
         "merchandise.",
         "",
         "",
         "<<Appraiser Name>>",
         "<<Store Name>>",
         "<<Store Address>>",
         "",
         "<<Today Date>>"});
}

} // namespace settings
