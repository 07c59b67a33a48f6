/*
 * Makes an old settings file by working backwards from a new one. BuildSettingsVersion3 first
 * builds the current database in a temporary folder, then creates the old file with table
 * definitions cut down from the current ones, and last copies the rows across, leaving out or
 * rewriting what later versions brought. The tables must exist before their rows are copied, since
 * CopyRows takes its list of columns from the target. If a step fails after the old file is
 * created, both databases are closed, the file is deleted and the error goes on to the caller.
 */
#include "tests/settingsupgrade/SettingsVersion3.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "settings/SettingsData.h"
#include "settings/SettingsSchema.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace upgradetest {

namespace jet = platform::jet;
using settings::BuildSettingsDatabase;
using settings::SettingsFieldDef;
using settings::SettingsTableDef;

namespace {

// The columns of 1Margin that a version-3 file has: those before the first one an upgrade step adds.
constexpr const char* kFirstAddedMarginColumn = "Sort_Index";

// Old texts that the step to 4 rewrites.
const char* const kOldShapes[][2] = {{"8", "Old European"}, {"18", "other"}, {"19", "fancy"}};

jet::FieldDef Version3Field(const QString& table, const QString& column)
{
    // Name, type and size come from the current definition, so a change to the schema reaches the
    // old file too; just the permission for empty text is taken back.
    jet::FieldDef field = SettingsFieldDef(table, column);
    field.allowZeroLength = false;
    return field;
}

// The version-24 definition of table, cut to the columns for which keep is true, every text refusing "".
jet::TableDef Version3Table(const QString& table, const std::function<bool(const QString&)>& keep)
{
    const jet::TableDef fresh = SettingsTableDef(table);
    jet::TableDef old(fresh.Name());
    for (const jet::FieldDef& field : fresh.Fields()) {
        // keep is asked once for each column, in the order of the definition. The filter for
        // 1Margin carries state from column to column and depends on that order.
        if (keep(field.name))
            old.AppendField(Version3Field(table, field.name));
    }
    // The indexes are taken over whole, so keep has to let through each column that an index uses.
    for (const jet::IndexDef& index : fresh.Indexes())
        old.AppendIndex(index);
    return old;
}

// Copies the rows of table from source that accept says to take, through change (column values by name).
void CopyRows(const jet::Database& source, jet::Database& target, const QString& table,
              const std::function<bool(jet::Recordset&)>& accept,
              const std::function<void(jet::Recordset& from, jet::Recordset& to)>& change = {})
{
    jet::Recordset from = source.OpenRecordset(table);
    jet::Recordset to = target.OpenRecordset(table);
    // The loop alone moves from; accept and change get it standing on the current row and must
    // leave it there. A refused row still reaches MoveNext, because continue runs the loop's step.
    for (; !from.IsEOF(); from.MoveNext()) {
        if (!accept(from))
            continue;
        to.AddNew();
        // The target's columns lead, so columns cut from the old table are never asked for. In
        // turn, each target column must exist in the source under the same name.
        for (int i = 0; i < to.FieldCount(); ++i) {
            const QString name = to.FieldInfo(i).name;
            const jet::Value value = from.Field(name);
            // A version-3 text column holds no empty text: Null stands for it.
            const bool emptyText = value.kind() == jet::Value::Kind::Text && value.ToText().isEmpty();
            to.SetField(name, emptyText ? jet::Value::Null() : value);
        }
        // change runs after the plain copy, so its values replace the copied ones, and before
        // Update, which stores the row.
        if (change)
            change(from, to);
        to.Update();
    }
}

// Row filter for tables copied in full; the lambda all in BuildSettingsVersion3 is the one for
// columns.
bool All(jet::Recordset&)
{
    return true;
}

// For the list tables, whose Parameter_Id is a number; 0Parameters, 3Layout and 14Text have text
// keys and are read with ToText instead.
int16_t Key(jet::Recordset& rs)
{
    return rs.Field(QStringLiteral("Parameter_Id")).ToInt16();
}

// A list cut to rows 0 to count - 1, with row 9999 holding count.
void CopyList(const jet::Database& source, jet::Database& target, const QString& table, int count,
              const std::function<void(jet::Recordset& from, jet::Recordset& to)>& change = {})
{
    CopyRows(
        source, target, table,
        [&](jet::Recordset& rs) {
            // With a count of 20 the rows 0 to 19 and row 9999 pass, and row 9999 then gets the
            // text "20". Leaving its old value would announce rows that were not copied.
            const int16_t key = Key(rs);
            return key < count || key == 9999;
        },
        [&](jet::Recordset& from, jet::Recordset& to) {
            if (Key(from) == 9999)
                to.SetField(QStringLiteral("Txt_Value"), QString::number(count));
            if (change)
                change(from, to);
        });
}

// Writes one row from pairs of column name and value, for contents that can't be copied column by
// column, such as the logo whose column has another name in the old table.
void AddRow(jet::Database& target, const QString& table,
            std::initializer_list<std::pair<const char*, jet::Value>> columns)
{
    jet::Recordset to = target.OpenRecordset(table);
    to.AddNew();
    for (const auto& [name, value] : columns)
        to.SetField(QString::fromLatin1(name), value);
    to.Update();
}

} // namespace

void BuildSettingsVersion3(const QString& path, const QString& dataFolder)
{
    // Declared before the databases and so destroyed after them: the folder with the fresh file is
    // removed once nothing holds that file open.
    QTemporaryDir work;
    if (!work.isValid())
        throw jet::JetError(jet::err::DiskIo, QStringLiteral("No temporary folder for the version-3 file"));
    const QString freshPath = work.filePath(QStringLiteral("fresh.MDB"));
    BuildSettingsDatabase(freshPath, dataFolder);
    jet::Database fresh = jet::Database::Open(freshPath);
    // Stands outside the try, so an error from creating the file does not reach the handler that
    // deletes path.
    jet::Database old = jet::Database::Create(path);
    try {
        const auto all = [](const QString&) { return true; };
        // These tables keep all their columns; their definitions differ from the current ones in
        // refusing empty text.
        for (const char* table :
             {"0Parameters", "2Factors", "3Layout", "4Prt", "5Scr", "6Jewelrys", "7Shapes", "8Stones", "9Insert"})
            old.AppendTableDef(Version3Table(QString::fromLatin1(table), all));
        bool beforeAdded = true;
        old.AppendTableDef(Version3Table(QStringLiteral("1Margin"), [&](const QString& column) {
            // Turns false at Sort_Index and stays false, so that column and all after it are
            // dropped, whatever their names. With columns A, B, Sort_Index, C the old table gets A
            // and B.
            if (column == QLatin1String(kFirstAddedMarginColumn))
                beforeAdded = false;
            return beforeAdded;
        }));
        // Put together by hand, because the single column picPicture has no counterpart of that
        // name to copy from: the current table is read below through picPicture3.
        jet::TableDef art(QStringLiteral("10Art"));
        art.AppendField(Version3Field(QStringLiteral("10Art"), QStringLiteral("Parameter_Id")));
        art.AppendField(jet::FieldDef(QStringLiteral("picPicture"), jet::dbLongBinary, 255));
        art.AppendIndex(jet::IndexDef(QStringLiteral("PrimaryKey"), QStringLiteral("Parameter_Id"), true));
        old.AppendTableDef(art);
        // No rows are copied into this table, so the old file starts without logins.
        jet::TableDef logins(QStringLiteral("11Logins"));
        logins.AppendField(jet::FieldDef(QStringLiteral("txtName"), jet::dbText, 50));
        logins.AppendField(jet::FieldDef(QStringLiteral("numPassword"), jet::dbLong, 4));
        logins.AppendIndex(jet::IndexDef(QStringLiteral("PrimaryKey"), QStringLiteral("txtName"), true));
        old.AppendTableDef(logins);
        old.AppendTableDef(Version3Table(QStringLiteral("14Text"), [](const QString& column) {
            return column == QLatin1String("Parameter_Id") || column == QLatin1String("Txt");
        }));

        CopyRows(fresh, old, QStringLiteral("0Parameters"), All, [](jet::Recordset& from, jet::Recordset& to) {
            // Only the "FileId" row carries the file's version. The text is " 3" with a leading
            // space, and the upgrade tests start from the version read there.
            if (from.Field(QStringLiteral("Parameter_Id")).ToText() == QLatin1String("FileId"))
                to.SetField(QStringLiteral("Version"), QStringLiteral(" 3"));
        });
        CopyRows(fresh, old, QStringLiteral("1Margin"), All);
        CopyRows(fresh, old, QStringLiteral("2Factors"), All);
        // One set of elements: kind 3's rows without the digit, no footer; the three text components still
        // hold their old values.
        CopyRows(
            fresh, old, QStringLiteral("3Layout"),
            [](jet::Recordset& rs) {
                // Rows of the other kinds are skipped, since without their digit they would
                // collide with the keys of kind 3.
                const QString key = rs.Field(QStringLiteral("Parameter_Id")).ToText();
                return key.startsWith(QLatin1Char('3')) && key != QLatin1String("3Footer");
            },
            [](jet::Recordset& from, jet::Recordset& to) {
                // "3Cover_Letter" becomes "Cover_Letter". For the three text components the value
                // is then set to that same key.
                const QString key = from.Field(QStringLiteral("Parameter_Id")).ToText().mid(1);
                to.SetField(QStringLiteral("Parameter_Id"), key);
                if (key == QLatin1String("Cover_Letter") || key == QLatin1String("Limit_Conditions") ||
                    key == QLatin1String("Appendix"))
                    to.SetField(QStringLiteral("Value"), key);
            });
        // Keeps rows 0 to 87 and sets row 9999 to "88"; row 53 gets its old text.
        CopyList(fresh, old, QStringLiteral("4Prt"), 88, [](jet::Recordset& from, jet::Recordset& to) {
            if (Key(from) == 53)
                to.SetField(QStringLiteral("Txt_Value"), kVersion3Prt53);
        });
        CopyRows(fresh, old, QStringLiteral("5Scr"), All);
        CopyRows(fresh, old, QStringLiteral("6Jewelrys"), All);
        CopyList(fresh, old, QStringLiteral("7Shapes"), 20, [](jet::Recordset& from, jet::Recordset& to) {
            for (const auto& shape : kOldShapes) {
                // The keys in kOldShapes are texts, so "18" is turned into 18 before the
                // comparison. All three, 8, 18 and 19, lie below the count of 20 and so are among
                // the copied rows.
                if (Key(from) == QString::fromLatin1(shape[0]).toShort())
                    to.SetField(QStringLiteral("Txt_Value"), QString::fromLatin1(shape[1]));
            }
        });
        CopyRows(fresh, old, QStringLiteral("8Stones"), All);
        CopyList(fresh, old, QStringLiteral("9Insert"), 18);
        {
            // The block ends the life of this recordset before the databases are closed below.
            jet::Recordset from = fresh.OpenRecordset(QStringLiteral("10Art"));
            from.FindFirst(QStringLiteral("Parameter_Id = 'Artwork'"));
            // Without an "Artwork" row the logo is empty, and the row is still written, so the old
            // file has its "Artwork" row in either case.
            const QByteArray logo = from.NoMatch() ? QByteArray() : from.Field(QStringLiteral("picPicture3")).ToBytes();
            // The converter's format: Qt's qCompress (length, big-endian, then a zlib stream).
            AddRow(old, QStringLiteral("10Art"),
                   {{"Parameter_Id", QStringLiteral("Artwork")}, {"picPicture", qCompress(logo, 9)}});
        }
        // Whole keys are compared, so "Txt10" being listed does not let "Txt1" through. The 13
        // texts named here are the old file's entire 14Text.
        const QSet<QString> oldTexts = {QStringLiteral("Txt0"),  QStringLiteral("Txt2"),  QStringLiteral("Txt10"),
                                        QStringLiteral("Txt11"), QStringLiteral("Txt12"), QStringLiteral("Txt13"),
                                        QStringLiteral("Txt14"), QStringLiteral("Txt15"), QStringLiteral("Txt16"),
                                        QStringLiteral("Txt17"), QStringLiteral("Txt18"), QStringLiteral("Txt19"),
                                        QStringLiteral("Txt110")};
        CopyRows(
            fresh, old, QStringLiteral("14Text"),
            [&](jet::Recordset& rs) { return oldTexts.contains(rs.Field(QStringLiteral("Parameter_Id")).ToText()); },
            [](jet::Recordset& from, jet::Recordset& to) {
                // Replaces the copied text of this one row; the other texts keep the wording of
                // the current data.
                if (from.Field(QStringLiteral("Parameter_Id")).ToText() == QLatin1String("Txt2"))
                    to.SetField(QStringLiteral("Txt"), kVersion3Appendix);
            });
    } catch (...) {
        // The databases are closed before the file is removed, because Windows refuses to delete a
        // file that is still open. The bare throw passes on the original exception with its type.
        old.Close();
        fresh.Close();
        QFile::remove(path);
        throw;
    }
    old.Close();
    fresh.Close();
}

} // namespace upgradetest
