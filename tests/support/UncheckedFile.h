#pragma once

// A database file as the programs made it before pages kept checksums: the same schema and rows, written
// by plain SQLite (no reserved bytes at the end of its pages).

#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

// Header byte 20: the bytes reserved at the end of every page of a closed file.
inline int ReservedBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray header = file.read(100);
    return header.size() == 100 ? uint8_t(header[20]) : -1;
}

// Rewrites a closed file without checksums.
inline void RemoveChecksums(const QString& path)
{
    const QString plain = path + QStringLiteral(".plain");
    QFile::remove(plain);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(plain.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    const auto run = [&](const QString& sql) {
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << " " << sql.toStdString();
    };
    const auto quoted = [](QString name) { return '"' + name.replace('"', QStringLiteral("\"\"")) + '"'; };
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH ?1 AS old", -1, &attach, nullptr);
    const QByteArray name = path.toUtf8();
    sqlite3_bind_text(attach, 1, name.constData(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(attach), SQLITE_DONE);
    sqlite3_finalize(attach);
    struct Entry {
        QString type, name, sql;
    };
    std::vector<Entry> entries;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, sql FROM old.sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        };
        entries.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(s);
    const auto virtualTable = [](const Entry& e) { return e.sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE")); };
    // The tables that hold a text index's pages are made by its virtual table.
    const auto indexPart = [&](const Entry& e) {
        for (const Entry& v : entries) {
            if (virtualTable(v) && e.name != v.name && e.name.startsWith(v.name + '_')) {
                return true;
            }
        }
        return false;
    };
    run(QStringLiteral("PRAGMA foreign_keys=OFF; BEGIN"));
    for (const Entry& e : entries) {
        if (e.name.startsWith(QLatin1String("sqlite_"))) {
            continue;
        }
        if (e.type == "table" && !indexPart(e)) {
            run(e.sql);
            if (!virtualTable(e)) {
                run(QStringLiteral("INSERT INTO main.%1 SELECT * FROM old.%1").arg(quoted(e.name)));
            }
        }
    }
    for (const Entry& e : entries) {
        if (e.name == QLatin1String("sqlite_sequence")) {
            run(QStringLiteral("DELETE FROM main.sqlite_sequence; "
                               "INSERT INTO main.sqlite_sequence SELECT * FROM old.sqlite_sequence"));
        } else if (e.type != "table") {
            run(e.sql);
        } else if (virtualTable(e)) {
            run(QStringLiteral("INSERT INTO main.%1 (%1) VALUES ('rebuild')").arg(quoted(e.name)));
        }
    }
    run(QStringLiteral("COMMIT; DETACH old"));
    sqlite3_close_v2(db);
    ASSERT_EQ(ReservedBytes(plain), 0);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(plain, path));
}

} // namespace testsupport
