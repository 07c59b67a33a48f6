#pragma once

#include <QIcon>
#include <QString>

namespace appshell {

// Program-wide values set at start-up; one copy each.
extern QString txtMessagesFile;        // program folder + "/APPRAISE.CMG"
extern QString txtHelpFile;            // program folder + "/APPRAISE.CHM"
extern QString txtIniFile;             // program folder + "/appraise.ini"
extern QString txtOwnerName;           // appraise.ini [Registration] Name
extern QString txtOwnerCompany;        // appraise.ini [Registration] Company
extern QString txtOwnerAddress;        // appraise.ini [Registration] Address
extern QString txtIniVersion;          // first 3 characters of [FileId] Version
extern QString txtProgramVersion;      // "8.0"
extern QString txtCommandLine;         // the whole command-line argument text
extern QString txtDataFolder;          // [FileId] DB_Path, else the program folder; no trailing "/"
extern QString txtAppraiseDbFile;      // data folder + "/APPRAISE.MDB" (the file opened)
extern QString txtAppraiseDbFileShown; // data folder + "/APPRAISE.MDB" (the one shown)
extern QString txtSettingsDbFile;      // data folder + "/marvane.MDB"
extern QString txtPhotosPath;          // data folder + "/PHOTOS/"
extern QString txtSupportAddress;      // appraise.ini [FileId] Support, else kDefaultSupportAddress

inline const QString kDefaultSupportAddress = QStringLiteral("https://www.example.com/velor/support");

} // namespace appshell

#include <functional>

namespace appshell {

// ---- Start-up ----

// The program entry: checks, then the welcome window, whose sequence runs the program's start
// routine. The first form reads the whole command line from the application's arguments.
void SubMain();
void SubMain(const QString& commandLine);
// Paths, single instance ("Err1"), owner identity, version read and check ("Err2").
void InitApplication();
// The main window, the data folder and its paths, the "Repair" question, the login list.
void StartMainWindow();

// Sets the data folder and the four paths derived from it.
void SetDataFolder(const QString& folder);
// True when the settings file's major version is above the program's ("10." counts as 10).
bool IniVersionTooNew(const QString& iniVersion);

// The program's identity for the single-instance lock (default "Velor").
void SetProgramName(const QString& name);
QString ProgramName();
// The program's window icon, drawn at build time into the program folder's BMPS.
QString ProgramIconFile();
// A picture of the program folder's BMPS (drawn at build time) for a button; an empty icon when it is missing.
QIcon ProgramPicture(const QString& fileName);
// What the welcome sequence starts (default StartMainWindow).
using StartRoutine = std::function<void()>;
StartRoutine SetStartRoutine(StartRoutine routine);
void RunStartRoutine();
// Repairs one database file (RepairDatabaseFile of the appraisal database); empty: no repair.
using RepairRoutine = std::function<void(const QString& file)>;
RepairRoutine SetRepairDatabaseFile(RepairRoutine routine);
// Repairs the appraisal database, then the settings database, with the routine above (the files
// must be closed); what "Repair" on the command line runs after its question.
void RepairDatabaseFiles();
// Names to the user a repair of the file that was cut off before its result was shown, with what to do
// (NameRepairCutOff of the appraisal database); empty: none named. StartMainWindow runs it for both files.
RepairRoutine SetNameRepairCutOff(RepairRoutine routine);

} // namespace appshell
