// Test entry point: offscreen Qt, the C locale, and a temporary program folder
// for tests that do not make their own.
#include "platform/profile/Locale.h"

#include <QTemporaryDir>
#include <clocale>

#include <gtest/gtest.h>

#ifdef VELOR_TEST_GUI
#include "appshell/WorkWindow.h"
#include "platform/printer/Printer.h"
#include "platform/ui/ApplicationLook.h"

#include <QApplication>
#include <pthread.h>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::setlocale(LC_ALL, "C");
    // A PDF printed with no printer is on Letter, as the recorded jobs are; the C locale would give A4.
    platform::profile::PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir home;
    qputenv("VELOR_HOME", home.path().toUtf8());
#ifdef VELOR_TEST_GUI
    // No job of the suite may reach a real queue: a printer a test names that the machine lacks would
    // otherwise go to the machine's default one. With no print server Qt sees no printers, as on a
    // machine without any.
    qputenv("CUPS_SERVER", QByteArray(home.path().toUtf8() + "/no-print-server"));
#endif
    TestApplication app(argc, argv);
#ifdef VELOR_TEST_GUI
    // The windows are measured with the programs' own font and keys.
    platform::ui::InstallApplicationLook();
    // The suite prints the same on every machine: the machine's own printers are not seen (a test that
    // wants one puts it in).
    platform::printer::SetDefaultPrinterFinder([] { return std::optional<platform::printer::InstalledPrinter>(); });
    // A child a test forks cannot paint once the suite has painted (Qt's drawing threads are not in it):
    // there a repair runs without its window.
    pthread_atfork(nullptr, nullptr, [] { appshell::ShowWorkWindows(false); });
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
