/*
 * Builds a settings database from a folder of tab-separated text files, one for each table of the
 * schema. BuildSettingsDatabase first has ReadTable parse and check every file into TableRows, and
 * only then creates the database and has WriteTable store the rows in one transaction. ParseField
 * turns each field into a value of its column's type, taking long texts and pictures from files of
 * their own. A Location travels through the parsing, so that a failure names the file and, where
 * there is one, the line.
 */
#include "settings/SettingsData.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "settings/SettingsSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <limits>

namespace settings {

namespace jet = platform::jet;

namespace {

struct Location {
    QString file;
    int line = 0;

    [[noreturn]] void fail(const QString& what) const
    {
        throw SettingsDataError(line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what)
                                         : QStringLiteral("%1: %2").arg(file, what));
    }
};

QString DecodeUtf8(const QByteArray& bytes, const Location& where)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of holding it
    // back for a next call. hasError() is meaningful only after the assignment to text, which does
    // the decoding.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        where.fail(QStringLiteral("not valid UTF-8"));
    return text;
}

QByteArray ReadWholeFile(const QString& path, const Location& where)
{
    // Opened without text mode, so that CR characters arrive unchanged and the callers can refuse
    // them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        where.fail(QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

// A path inside the data folder, written with "/", relative, without ".." (included texts, pictures).
QString DataFilePath(const QString& dataFolder, const QString& relative, const Location& where)
{
    // Refusing the backslash and the colon rules out drive letters and Windows separators, so a
    // data file means the same on every platform.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\')) ||
        relative.contains(QLatin1Char(':')))
        where.fail(QStringLiteral("not a relative data path: %1").arg(relative));
    // A doubled or trailing slash yields an empty segment: "a//b" and "a/" are both refused.
    for (const QString& segment : relative.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String("..") || segment == QLatin1String("."))
            where.fail(QStringLiteral("not a plain relative data path: %1").arg(relative));
    }
    const QString path = QDir(dataFolder).filePath(relative);
    if (!QFileInfo(path).isFile())
        where.fail(QStringLiteral("missing file %1").arg(relative));
    return path;
}

// Tab and LF separate fields and rows, and ReadTable refuses CR, so a value can contain these
// characters only as escapes. The single pass from left to right keeps an escaped backslash apart
// from the letter after it: \\n is a backslash and an n, not a line end.
QString DecodeEscapes(const QString& field, const Location& where)
{
    QString value;
    value.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            value.append(c);
            continue;
        }
        if (i + 1 >= field.size())
            where.fail(QStringLiteral("a backslash ends the field"));
        const QChar next = field.at(++i);
        switch (next.unicode()) {
        case '\\':
            value.append(QLatin1Char('\\'));
            break;
        case 't':
            value.append(QLatin1Char('\t'));
            break;
        case 'n':
            value.append(QLatin1Char('\n'));
            break;
        case 'r':
            value.append(QLatin1Char('\r'));
            break;
        default:
            where.fail(QStringLiteral("unknown escape \\%1").arg(next));
        }
    }
    return value;
}

// The text is taken literally, without escapes. A bad path is reported at the line that names it,
// a fault in the contents under the included file's own name.
QString IncludedText(const QString& dataFolder, const QString& relative, const Location& where)
{
    const QString path = DataFilePath(dataFolder, relative, where);
    const Location included{relative, 0};
    const QByteArray bytes = ReadWholeFile(path, included);
    // A CR already there would become CR CR LF in the replacement below.
    if (bytes.contains('\r'))
        included.fail(QStringLiteral("contains CR; line ends must be LF"));
    QString text = DecodeUtf8(bytes, included);
    // The stored texts separate their lines with CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Only a field that is exactly \N is Null; an empty text field is an empty text. A text that
// really starts with \N or \@ must be written with a doubled backslash, which DecodeEscapes
// reduces to one.
jet::Value ParseField(const QString& field, const jet::FieldDef& def, const QString& dataFolder, const Location& where)
{
    if (field == QLatin1String("\\N"))
        return jet::Value::Null();
    const auto fail = [&](const QString& what) { where.fail(def.name + QStringLiteral(": ") + what); };
    switch (def.type) {
    case jet::dbText:
    case jet::dbMemo: {
        QString text = field.startsWith(QLatin1String("\\@")) ? IncludedText(dataFolder, field.mid(2), where)
                                                              : DecodeEscapes(field, where);
        // Measured on the finished text: escapes count as one character, and each line end of an
        // included text as two. Memo columns have no limit here.
        if (def.type == jet::dbText && text.size() > def.size)
            fail(QStringLiteral("text of %1 characters is longer than the column's %2").arg(text.size()).arg(def.size));
        return jet::Value(text);
    }
    case jet::dbInteger:
    case jet::dbLong: {
        // toLongLong alone would also accept surrounding blanks and a plus sign. A number too long
        // even for 64 bits passes the pattern and is caught by ok.
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
        if (!whole.match(field).hasMatch())
            fail(QStringLiteral("not a whole number: \"%1\"").arg(field));
        bool ok = false;
        const qlonglong number = field.toLongLong(&ok);
        if (def.type == jet::dbInteger) {
            // 32768 is refused here, yet fits a Long column.
            if (!ok || number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())
                fail(QStringLiteral("%1 does not fit a 16-bit Integer").arg(field));
            return jet::Value(static_cast<int16_t>(number));
        }
        if (!ok || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
            fail(QStringLiteral("%1 does not fit a 32-bit Long").arg(field));
        return jet::Value(static_cast<int32_t>(number));
    }
    case jet::dbSingle:
    case jet::dbDouble: {
        static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
        bool ok = false;
        const double number = field.toDouble(&ok);
        if (!decimal.match(field).hasMatch() || !ok)
            fail(QStringLiteral("not a decimal number: \"%1\"").arg(field));
        return def.type == jet::dbSingle ? jet::Value(static_cast<float>(number)) : jet::Value(number);
    }
    case jet::dbBoolean:
        if (field != QLatin1String("-1") && field != QLatin1String("0"))
            fail(QStringLiteral("a Boolean is -1 or 0"));
        return jet::Value(field == QLatin1String("-1"));
    // The field is the relative path of a file, whose bytes become the value unchanged.
    case jet::dbLongBinary: {
        const QString path = DataFilePath(dataFolder, field, where);
        return jet::Value(ReadWholeFile(path, where));
    }
    default:
        where.fail(def.name + QStringLiteral(": columns of type %1 are not read from data files").arg(def.type));
    }
}

// Each row has one value per column in the order of def.Fields(); WriteTable pairs the two by
// position.
struct TableRows {
    QString table;
    jet::TableDef def;
    QList<QList<jet::Value>> rows;
};

// Reads and checks one data file completely, before anything is written.
TableRows ReadTable(const QString& table, const QString& dataFolder)
{
    const QString fileName = table + QStringLiteral(".tsv");
    Location where{fileName, 0};
    const QByteArray bytes = ReadWholeFile(QDir(dataFolder).filePath(fileName), where);
    // Looked for in the raw bytes, because decoding can drop the mark unseen.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        where.fail(QStringLiteral("starts with a byte-order mark"));
    if (bytes.contains('\r'))
        where.fail(QStringLiteral("contains CR; line ends must be LF"));
    // An empty file fails here too, so a header line exists below. The required LF also makes the
    // last piece of the split empty, so removeLast() never drops a row.
    if (!bytes.endsWith('\n'))
        where.fail(QStringLiteral("the last line does not end with LF"));
    const QString text = DecodeUtf8(bytes, where);
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast(); // after the final LF

    TableRows result{table, SettingsTableDef(table), {}};
    const jet::TableDef& def = result.def;
    QStringList schemaColumns;
    for (const jet::FieldDef& field : def.Fields())
        schemaColumns.append(field.name);
    where.line = 1;
    // Names and order must both match, since fields are assigned to columns by position alone.
    if (lines.value(0) != schemaColumns.join(QLatin1Char('\t')))
        where.fail(QStringLiteral("the header must be the columns of the schema: %1")
                       .arg(schemaColumns.join(QLatin1Char(' '))));

    // The first field of the table's first index serves as its key, so every table of the schema
    // needs an index.
    const QString keyColumn = def.Indexes().first().fields.first();
    QSet<QString> keys;
    for (int n = 1; n < lines.size(); ++n) {
        where.line = n + 1;
        if (lines[n].isEmpty())
            where.fail(QStringLiteral("empty line"));
        const QStringList fields = lines[n].split(QLatin1Char('\t'));
        if (fields.size() != schemaColumns.size())
            where.fail(
                QStringLiteral("%1 fields where the header has %2").arg(fields.size()).arg(schemaColumns.size()));
        QList<jet::Value> row;
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const jet::FieldDef& field = def.Fields()[c];
            const jet::Value value = ParseField(fields[c], field, dataFolder, where);
            if (field.name == keyColumn) {
                // Compared as parsed text without regard to case: "Ab" and "AB" clash, and so do 5
                // and 05 in a number column.
                const QString key = value.ToText().toCaseFolded();
                if (value.IsNull() || keys.contains(key))
                    where.fail(QStringLiteral("key \"%1\" is missing or not unique").arg(fields[c]));
                keys.insert(key);
            }
            row.append(value);
        }
        result.rows.append(row);
    }
    return result;
}

// Runs inside the caller's transaction, so rows added before a failure are rolled back there.
void WriteTable(jet::Database& database, const TableRows& table)
{
    jet::Recordset rs = database.OpenRecordset(table.table);
    for (qsizetype n = 0; n < table.rows.size(); ++n) {
        rs.AddNew();
        for (qsizetype c = 0; c < table.def.Fields().size(); ++c) {
            const jet::FieldDef& field = table.def.Fields()[c];
            // ReadTable has still parsed and checked the file's value for this column, but it is
            // not stored.
            if (field.IsAutoIncrement())
                continue; // the engine numbers the rows
            try {
                rs.SetField(field.name, table.rows[n][c]);
            } catch (const jet::JetError& error) {
                Location{table.table + QStringLiteral(".tsv"), static_cast<int>(n) + 2}.fail(
                    field.name + QStringLiteral(": ") + error.text());
            }
        }
        rs.Update();
    }
    rs.Close();
}

// A file with a misspelled table name stops the build, instead of being passed over in silence.
// The 4 is the length of ".tsv".
void CheckNoOtherDataFiles(const QString& dataFolder)
{
    const QStringList files = QDir(dataFolder).entryList({QStringLiteral("*.tsv")}, QDir::Files);
    for (const QString& file : files) {
        const QString table = file.chopped(4);
        if (!SettingsTableNames().contains(table))
            Location{file, 0}.fail(QStringLiteral("names no table of the settings database"));
    }
}

} // namespace

void BuildSettingsDatabase(const QString& path, const QString& dataFolder)
{
    // All checks of the data files run before the database is created, so a faulty one leaves
    // nothing at path to clean up.
    CheckNoOtherDataFiles(dataFolder);
    QList<TableRows> tables;
    for (const QString& table : SettingsTableNames())
        tables.append(ReadTable(table, dataFolder));

    // Outside the try on purpose: when Create fails, the cleanup below does not run and cannot
    // delete a file that was already there.
    jet::Database database = jet::Database::Create(path);
    try {
        CreateSettingsTables(database);
        jet::Workspace& workspace = database.GetWorkspace();
        workspace.BeginTrans();
        try {
            for (const TableRows& table : tables)
                WriteTable(database, table);
            workspace.CommitTrans();
        } catch (...) {
            workspace.Rollback();
            throw;
        }
        database.Close();
    } catch (...) {
        // Closed before the removal, since Windows does not delete a file that is held open.
        database.Close();
        try {
            jet::RemoveDatabaseFile(path);
        } catch (const jet::JetError&) {
            // The build's own failure is the one to report.
        }
        throw;
    }
}

} // namespace settings
