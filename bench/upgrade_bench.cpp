// Upgrading a version-1 appraisal database of 10,000 appraisals, 20,000 stones and 5,000 compressed
// pictures (made by code) to version 17 with the upgrade steps, each in its schema transaction as the
// opening's driver runs them, the converter answering in-process and the pauses between steps left out
// (the pause clock runs at once). Prints the time of each step and of all; then does the work of the
// largest step again with raw SQLite statements on a copy of the file as it was before that step and
// prints the ratio.
//
//   upgrade_bench [appraisals stones pictures]

#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appshell/ConverterExchange.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "bench/BenchSupport.h"
#include "maintenance/StepSupport.h"
#include "maintenance/UpgradeSteps.h"
#include "platform/jet/Database.h"
#include "platform/system/Desktop.h"
#include "platform/ui/Messages.h"
#include "tools/oldappraisal/InProcessConverter.h"
#include "tools/oldappraisal/Version1Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace jet = platform::jet;

namespace {

using benchsupport::Exec;

// The work of step 4 to 5 in raw SQLite: every compressed picture unpacked into its PHOTOS file and its
// row given the new name and emptied with one statement per table, in one transaction.
double RawStep4To5(const QString& path, const QString& photos)
{
    QDir().mkpath(photos);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    Exec(db, "BEGIN IMMEDIATE");
    const auto unpack = [&](const char* sql, const std::function<QString(sqlite3_stmt*)>& name) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QByteArray packed(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
            QFile file(photos + name(s));
            if (!file.open(QIODevice::WriteOnly) || file.write(qUncompress(packed)) < 0)
                throw std::runtime_error("cannot write a picture");
        }
        sqlite3_finalize(s);
    };
    unpack("SELECT picPicture, numClient_ID, txtPicture FROM \"1Clients\" WHERE numPicture <> 0",
           [](sqlite3_stmt* s) { return QString::number(sqlite3_column_int64(s, 1)) + QStringLiteral(".bmp"); });
    unpack("SELECT picPicture, numClient_Id, numJewelry_ID FROM \"2Jewelry\" WHERE numPicture <> 0",
           [](sqlite3_stmt* s) {
               return QStringLiteral("%1_%2_1.jpg").arg(sqlite3_column_int64(s, 1)).arg(sqlite3_column_int64(s, 2));
           });
    Exec(db, "UPDATE \"1Clients\" SET txtPicture = numClient_ID || '.bmp', picPicture = NULL WHERE numPicture <> 0");
    Exec(db, "UPDATE \"2Jewelry\" SET txtPicture = numClient_Id || '_' || numJewelry_ID || '_1.jpg', "
             "picPicture = NULL WHERE numPicture <> 0");
    Exec(db, "COMMIT");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("VELOR_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    oldappraisal::Version1Contents contents;
    if (argc == 4) {
        contents.appraisals = std::atoi(argv[1]);
        contents.stones = std::atoi(argv[2]);
        contents.pictures = std::atoi(argv[3]);
    }
    contents.clients = std::max(1, contents.appraisals / 4);

    QFile::copy(QStringLiteral(VELOR_SOURCE_DIR "/data/APPRAISE.CMG"), home.filePath(QStringLiteral("APPRAISE.CMG")));
    appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
    appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    QFile program(home.filePath(appshell::kConverterProgram));
    program.open(QIODevice::WriteOnly);
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    oldappraisal::InProcessConverter converter(home.filePath(QStringLiteral("BMPS")));
    appshell::SetConverterClipboard(&converter);
    platform::system::SetProgramStarter([](const QString&, const QStringList&, const QString&) { return true; });
    double clock = 0;
    appshell::SetPauseClock([&] { return clock += 10.0; });
    platform::ui::ScriptedMessages messages; // every report is answered at once
    messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};

    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("APPRAISE.MDB"));
    oldappraisal::CreateVersion1Database(path);
    {
        jet::Database db = jet::Database::Open(path);
        oldappraisal::FillVersion1Database(db, contents);
        db.Close();
    }
    std::printf("version-1 file: %d clients, %d appraisals, %d stones, %d pictures\n", contents.clients,
                contents.appraisals, contents.stones, contents.pictures);

    std::vector<double> stepMs;
    QString before4To5;
    double total = 0;
    jet::Database& slot = appraisaldb::ActiveDatabase();
    slot = jet::Database::Open(path);
    for (int16_t from = 1; from <= 16; ++from) {
        if (from == 4) {
            // The file as step 4 to 5 finds it, for the raw comparison.
            slot.Close();
            before4To5 = data.filePath(QStringLiteral("v4.MDB"));
            QFile::copy(path, before4To5);
            slot = jet::Database::Open(path);
        }
        QElapsedTimer timer;
        timer.start();
        jet::Workspace& workspace = slot.GetWorkspace();
        workspace.BeginSchemaTrans();
        maintenance::RunUpgradeStep(from, path);
        appraisaldb::WriteDatabaseVersionNumber(static_cast<int16_t>(from + 1));
        workspace.CommitTrans();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        maintenance::ShowStepReports();
        stepMs.push_back(ms);
        total += ms;
        if (from == 4)
            std::printf(
                "step %2d to %2d: %9.1f ms (of which the converter unpacking and writing the pictures: %.1f ms)\n",
                from, from + 1, ms, converter.converterMilliseconds);
        else
            std::printf("step %2d to %2d: %9.1f ms\n", from, from + 1, ms);
    }
    slot.Close();
    std::printf("all steps:     %9.1f ms\n", total);

    int largest = 0;
    for (int i = 1; i < int(stepMs.size()); ++i) {
        if (stepMs[size_t(i)] > stepMs[size_t(largest)])
            largest = i;
    }
    std::printf("largest step: %d to %d (%.1f ms)\n", largest + 1, largest + 2, stepMs[size_t(largest)]);
    const double raw = RawStep4To5(before4To5, data.filePath(QStringLiteral("RAWPHOTOS/")));
    std::printf("step 4 to 5 as raw SQLite (set-based updates, same unpacking and files): %.1f ms; "
                "ratio %.2f\n",
                raw, stepMs[3] / raw);
    return 0;
}
