#include "appshell/modSrvMain.h"

namespace appshell {

QString txtMessagesFile;
QString txtHelpFile;
QString txtIniFile;
QString txtOwnerName;
QString txtOwnerCompany;
QString txtOwnerAddress;
QString txtIniVersion;
QString txtProgramVersion = QStringLiteral("8.0");
QString txtCommandLine;
QString txtDataFolder;
QString txtAppraiseDbFile;
QString txtAppraiseDbFileShown;
QString txtSettingsDbFile;
QString txtPhotosPath;
QString txtSupportAddress = kDefaultSupportAddress;

} // namespace appshell

#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/LockWaiting.h"
#include "appshell/frmMDIMain.h"
#include "appshell/frmVelorWelcome.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Pointer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace appshell {

namespace {

// The pictures drawn at build time live in BMPS of the program folder.
QString PictureFile(const QString& name)
{
    return platform::system::ProgramFile(QStringLiteral("BMPS/") + name);
}

QString programName = QStringLiteral("Velor");
StartRoutine startRoutine;
RepairRoutine repairRoutine;
RepairRoutine cutOffRoutine;

// Ends at once after a refused start (its box has been shown): no window is up, nothing is saved.
[[noreturn]] void EndRefusedStart(const QString& key)
{
    platform::ui::EndAfterFatalError(platform::ui::FatalErrorInfo{key, 0, QString()});
}

// A FIFO, a folder or a device at the name of a file the programs read: said, naming it, and the start
// ends (nothing is read from it, so nothing waits on it).
void RefuseOtherThanFiles(const QStringList& files)
{
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.exists() && !info.isFile()) {
            ShowCritical(QStringLiteral("Err3"), file);
            EndRefusedStart(QStringLiteral("Err3"));
        }
    }
}

QString CommandLineText()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    return arguments.join(QLatin1Char(' '));
}

} // namespace

void SetProgramName(const QString& name)
{
    programName = name;
}

QString ProgramName()
{
    return programName;
}

QString ProgramIconFile()
{
    return PictureFile(programName + QStringLiteral(".png"));
}

QIcon ProgramPicture(const QString& fileName)
{
    return platform::ui::PictureIcon(PictureFile(fileName));
}

StartRoutine SetStartRoutine(StartRoutine routine)
{
    StartRoutine previous = std::move(startRoutine);
    startRoutine = std::move(routine);
    return previous;
}

void RunStartRoutine()
{
    try {
        if (startRoutine) {
            StartRoutine routine = startRoutine;
            routine();
        } else {
            StartMainWindow();
        }
    } catch (const platform::jet::JetError& error) {
        // A start that cannot reach its data (a name beside a database taken by a FIFO or a link, another
        // program holding it, a folder that cannot be written) ends once that has been said, as one that
        // cannot open them does: the main window would stand empty, with no way on.
        if (ReportEngineError(error)) {
            EndProgram({});
        }
    }
}

RepairRoutine SetRepairDatabaseFile(RepairRoutine routine)
{
    RepairRoutine previous = std::move(repairRoutine);
    repairRoutine = std::move(routine);
    return previous;
}

RepairRoutine SetNameRepairCutOff(RepairRoutine routine)
{
    return std::exchange(cutOffRoutine, std::move(routine));
}

void RepairDatabaseFiles()
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (repairRoutine) {
        repairRoutine(txtAppraiseDbFile);
        repairRoutine(txtSettingsDbFile);
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

bool IniVersionTooNew(const QString& iniVersion)
{
    return platform::basic::Int(platform::basic::Val(iniVersion)) >
           platform::basic::Int(platform::basic::Val(txtProgramVersion));
}

void SetDataFolder(const QString& folder)
{
    txtDataFolder = folder;
    txtAppraiseDbFile = folder + QStringLiteral("/APPRAISE.MDB");
    txtAppraiseDbFileShown = txtAppraiseDbFile;
    txtSettingsDbFile = folder + QStringLiteral("/marvane.MDB");
    txtPhotosPath = folder + QStringLiteral("/PHOTOS/");
}

void InitApplication()
{
    InitPictureReading();
    txtMessagesFile = platform::system::ProgramFile(QStringLiteral("APPRAISE.CMG"));
    txtHelpFile = platform::system::ProgramFile(QStringLiteral("APPRAISE.CHM"));
    if (!platform::system::ClaimSingleInstance(programName)) {
        ShowCritical(QStringLiteral("Err1"), QString());
        EndRefusedStart(QStringLiteral("Err1"));
    }
    txtIniFile = platform::system::ProgramFile(QStringLiteral("appraise.ini"));
    RefuseOtherThanFiles({txtIniFile, txtMessagesFile});
    platform::system::RemoveWriteLeftovers(QFileInfo(txtIniFile).absolutePath(), {QFileInfo(txtIniFile).fileName()});
    txtOwnerName = ReadIniString(QStringLiteral("Registration"), QStringLiteral("Name"));
    txtOwnerCompany = ReadIniString(QStringLiteral("Registration"), QStringLiteral("Company"));
    txtOwnerAddress = ReadIniString(QStringLiteral("Registration"), QStringLiteral("Address"));
    const QString support = ReadIniString(QStringLiteral("FileId"), QStringLiteral("Support"));
    txtSupportAddress = support.isEmpty() ? kDefaultSupportAddress : support;
    txtIniVersion = ReadIniString(QStringLiteral("FileId"), QStringLiteral("Version")).left(3);
    if (IniVersionTooNew(txtIniVersion)) {
        ShowCritical(QStringLiteral("Err2"), QString());
        EndRefusedStart(QStringLiteral("Err2"));
    }
}

void SubMain()
{
    SubMain(CommandLineText());
}

void SubMain(const QString& commandLine)
{
    platform::ui::InstallApplicationLook(ProgramIconFile());
    InstallLockWaitHourglass();
    InitApplication();
    txtCommandLine = commandLine;
    frmVelorWelcome* welcome = CreateVelorWelcome();
    welcome->LoadForm();
    if (QLabel* picture = welcome->picVelor[WelcomePictureIndex(txtCommandLine)]) {
        picture->setVisible(true);
    }
    welcome->Show();
    // The first activation, run from the event loop once the window is up.
    QTimer::singleShot(0, welcome, [welcome] { welcome->Activate(); });
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    platform::ui::DoEvents();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

void StartMainWindow()
{
    frmMDIMain* main = CreateMDIMain();
    main->Show();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    InitApplication();

    const QString configured = ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"));
    SetDataFolder(configured.isEmpty() ? platform::system::ProgramFolder() : configured);
    // The workflow copies pictures into PHOTOS; a data folder that is missing is not made here.
    const QDir dataFolder(txtDataFolder);
    if (dataFolder.exists() && !dataFolder.exists(QStringLiteral("PHOTOS"))) {
        dataFolder.mkdir(QStringLiteral("PHOTOS"));
    }

    if (txtCommandLine == QLatin1String("Repair")) {
        const QString question = GetLabelText(QStringLiteral("4")) + QStringLiteral("\r\n\r\n") + txtAppraiseDbFile;
        if (ConfirmYesNo(question)) {
            RepairDatabaseFiles();
        }
    }
    // A repair the program was ended in (a kill, a logout) is named now, with what to do.
    if (cutOffRoutine) {
        for (const QString& file : {txtAppraiseDbFile, txtSettingsDbFile}) {
            cutOffRoutine(file);
        }
    }

    PushAndShowForm(QStringLiteral("frmLogins"));

    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    platform::ui::DoEvents();
    LoadHiddenForm(QStringLiteral("frmGemPic"));
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
}

} // namespace appshell
