#pragma once

// What the benchmarks share: the temporary home of their files, raw SQLite statements for the fixtures
// and the raw sides, and the settings file of the home.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace benchsupport {

// The one temporary folder of a benchmark run (removed at its end).
inline QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A fixture the engine layer made, opened to be filled with raw statements: through the layer's file
// system, so that its pages keep their checksums (the raw sides read and write files of their own).
inline sqlite3* OpenFixture(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, platform::jet::detail::CheckedVfs());
    return db;
}

// A database with the appraisals' table "2Jewelry" (client, autonumber id, description, grand total,
// workflow; keyed by client and id) and the photos' "3Photos", both empty.
inline void CreateJewelryAndPhotos(const QString& path)
{
    using namespace platform::jet;
    Database db = Database::Create(path);
    TableDef jewelry("2Jewelry");
    jewelry.AppendField(FieldDef("numClient_Id", dbLong));
    FieldDef id("numJewelry_Id", dbLong);
    id.attributes = dbAutoIncrField;
    jewelry.AppendField(id);
    FieldDef desc("txtDesc", dbText, 50);
    desc.allowZeroLength = true;
    jewelry.AppendField(desc);
    jewelry.AppendField(FieldDef("numGrand_Total_Value", dbSingle));
    jewelry.AppendField(FieldDef("numWorkflow", dbInteger));
    jewelry.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numJewelry_Id", true));
    db.AppendTableDef(jewelry);
    TableDef photos("3Photos");
    photos.AppendField(FieldDef("numClient_Id", dbLong));
    photos.AppendField(FieldDef("numJewelry_Id", dbLong));
    photos.AppendField(FieldDef("numPhoto_Id", dbLong));
    FieldDef picture("txtPicture", dbText, 255);
    picture.allowZeroLength = true;
    photos.AppendField(picture);
    photos.AppendIndex(IndexDef("PrimaryKey", "numClient_Id;numJewelry_Id;numPhoto_Id", true));
    db.AppendTableDef(photos);
    db.Close();
}

inline void Exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

inline sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db) + (": " + sql));
    }
    return s;
}

// The folder as the program's home (VELOR_HOME) with an appraise.ini of that text.
inline void UseFolderAsHome(const char* iniText)
{
    qputenv("VELOR_HOME", Folder().path().toUtf8());
    QFile ini(Folder().filePath(QStringLiteral("appraise.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(iniText);
        ini.close();
        // A file written moments ago is read again on every use; this one has long been in place.
        ini.open(QIODevice::ReadWrite);
        ini.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        ini.close();
    }
}

// Takes --name=value out of the arguments; empty when it is not there.
inline QString TakeOption(int& argc, char** argv, const char* name)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(prefix, 0) == 0) {
            const QString value = QString::fromLocal8Bit(argv[i] + prefix.size());
            for (int k = i; k + 1 < argc; ++k) {
                argv[k] = argv[k + 1];
            }
            --argc;
            return value;
        }
    }
    return QString();
}

} // namespace benchsupport
