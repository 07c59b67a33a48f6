#include "appraisaldb/RepairReport.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace appraisaldb {

namespace jet = platform::jet;

namespace {

const QString kClients = QStringLiteral("1Clients");
const QString kJewelry = QStringLiteral("2Jewelry");

// What the user calls the rows of each table of an appraisal.
QString PartName(const QString& table)
{
    static const std::map<QString, QString> names{
        {QStringLiteral("1clients"), QStringLiteral("client record")},
        {QStringLiteral("2jewelry"), QStringLiteral("appraisal")},
        {QStringLiteral("3gemstones"), QStringLiteral("stones")},
        {QStringLiteral("3metals"), QStringLiteral("metals")},
        {QStringLiteral("3pearls"), QStringLiteral("pearls")},
        {QStringLiteral("3watches"), QStringLiteral("watches")},
        {QStringLiteral("3miscs"), QStringLiteral("other items")},
        {QStringLiteral("3instruments"), QStringLiteral("instruments")},
        {QStringLiteral("3photos"), QStringLiteral("photos")},
        {QStringLiteral("3gemphotos"), QStringLiteral("stone photos")},
        {QStringLiteral("3printed_components"), QStringLiteral("printed parts")},
        {QStringLiteral("4girdles"), QStringLiteral("girdles")},
        {QStringLiteral("4incl_blems"), QStringLiteral("inclusions and blemishes")},
        {QStringLiteral("4enhancements"), QStringLiteral("enhancements")},
        {QStringLiteral("4pearl_enhancements"), QStringLiteral("pearl enhancements")},
        {QStringLiteral("4precious_metals"), QStringLiteral("precious metals")},
        {QStringLiteral("4watch_components"), QStringLiteral("watch parts")},
        {QStringLiteral("5reports"), QStringLiteral("report list")},
    };
    const auto found = names.find(table.toLower());
    return found == names.end() ? table : found->second;
}

QString Plain(const jet::Value& value)
{
    return value.IsNull() ? QString() : value.ToText().simplified();
}

int32_t Id(const jet::Value& value)
{
    try {
        return value.IsNull() ? 0 : value.ToInt32();
    } catch (const jet::JetError&) {
        return 0;
    }
}

// The one row of table whose key field holds id, read from the repaired file.
std::optional<jet::Recordset> RowOf(jet::Database& db, const QString& table, const QString& key, int32_t id)
{
    try {
        jet::Recordset rows = db.OpenRecordset(table, key + QStringLiteral(" = ") + QString::number(id), QString());
        if (!rows.IsEOF()) {
            return rows;
        }
    } catch (const jet::JetError&) {
    }
    return std::nullopt;
}

QString ClientName(jet::Database* db, int32_t client)
{
    if (db) {
        if (std::optional<jet::Recordset> row = RowOf(*db, kClients, QStringLiteral("numClient_ID"), client)) {
            QStringList parts;
            for (const char* field : {"txtSalut", "txtFirst", "txtMI", "txtLast"}) {
                const QString part = Plain(row->Field(QString::fromLatin1(field)));
                if (!part.isEmpty()) {
                    parts << part;
                }
            }
            if (!parts.isEmpty()) {
                return parts.join(QLatin1Char(' '));
            }
        }
    }
    return QStringLiteral("client %1").arg(client);
}

QString Appraisal(jet::Database* db, int32_t jewelry)
{
    QString certificate;
    QString description;
    if (db) {
        if (std::optional<jet::Recordset> row = RowOf(*db, kJewelry, QStringLiteral("numJewelry_ID"), jewelry)) {
            certificate = Plain(row->Field(QStringLiteral("txtCertNo")));
            description = Plain(row->Field(QStringLiteral("txtDesc")));
            if (description.isEmpty()) {
                description = Plain(row->Field(QStringLiteral("txtJewelry")));
            }
        }
    }
    constexpr int kLongest = 60;
    if (description.size() > kLongest) {
        description = description.left(kLongest - 3).trimmed() + QStringLiteral("...");
    }
    QString text = certificate.isEmpty() ? QStringLiteral("appraisal %1").arg(jewelry)
                                         : QStringLiteral("certificate %1").arg(certificate);
    if (!description.isEmpty()) {
        text += QStringLiteral(" - ") + description;
    }
    return text;
}

// A field an index disagrees with: the figure kept, and the one the index held.
QString FigureAtOdds(const jet::IndexedFigure& figure)
{
    const QString kept = figure.kept.IsNull() ? QStringLiteral("empty") : Plain(figure.kept);
    if (!figure.inIndex) {
        return QStringLiteral("%1 %2 (not in its index)").arg(figure.field, kept);
    }
    const QString indexed = figure.indexed.IsNull() ? QStringLiteral("empty") : Plain(figure.indexed);
    return QStringLiteral("%1 %2 kept, %3 in its index").arg(figure.field, kept, indexed);
}

} // namespace

QStringList RecordsToCheck(const QString& path, const jet::RepairResult& result)
{
    std::optional<jet::Database> db;
    try {
        db = jet::Database::Open(path);
        if (!db->TableExists(kClients) || !db->TableExists(kJewelry)) {
            return {};
        }
    } catch (const jet::JetError&) {
        db.reset();
    }
    // By client and appraisal (0 for the client's own record), in the order first met.
    struct Record {
        int32_t client = 0;
        int32_t jewelry = 0;
        QStringList parts;
        QStringList figures; // the figures an index disagrees with
    };
    std::vector<Record> records;
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        // Rows of neither a client nor an appraisal (the program's own) are named by their table only.
        const bool client = row.table.compare(kClients, Qt::CaseInsensitive) == 0;
        if (!client && row.Field(QStringLiteral("numJewelry_Id")).IsNull()) {
            continue;
        }
        Record record;
        record.client = Id(row.Field(QStringLiteral("numClient_Id")));
        record.jewelry = client ? 0 : Id(row.Field(QStringLiteral("numJewelry_Id")));
        const auto same = std::find_if(records.begin(), records.end(), [&](const Record& r) {
            return r.client == record.client && r.jewelry == record.jewelry;
        });
        Record& into = same == records.end() ? records.emplace_back(record) : *same;
        const QString part = PartName(row.table);
        if (!into.parts.contains(part)) {
            into.parts << part;
        }
        for (const jet::IndexedFigure& figure : row.disagreements) {
            const QString text = FigureAtOdds(figure);
            if (!into.figures.contains(text)) {
                into.figures << text;
            }
        }
    }
    QStringList lines;
    jet::Database* open = db ? &*db : nullptr;
    for (const Record& record : records) {
        QString line = ClientName(open, record.client);
        if (record.jewelry) {
            line += QStringLiteral(" - ") + Appraisal(open, record.jewelry);
        }
        line += QStringLiteral(" (") + record.parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (!record.figures.isEmpty()) {
            line += QStringLiteral(": ") + record.figures.join(QStringLiteral("; "));
        }
        lines << line;
    }
    return lines;
}

QStringList TablesToCheck(const jet::RepairResult& result)
{
    QStringList tables;
    std::map<QString, QStringList> held;
    bool definitions = false;
    for (const jet::FailedPage& page : result.failedPages) {
        QString what;
        switch (page.holds) {
        case jet::FailedPage::Holds::Rows:
            what = QStringLiteral("rows");
            break;
        case jet::FailedPage::Holds::Index:
            what = QStringLiteral("an index (made anew)");
            break;
        case jet::FailedPage::Holds::TextIndex:
            what = QStringLiteral("the search index (made anew)");
            break;
        case jet::FailedPage::Holds::Definitions:
            if (page.table.isEmpty()) {
                definitions = true;
                continue;
            }
            what = QStringLiteral("field definitions");
            break;
        case jet::FailedPage::Holds::Nothing:
            continue;
        }
        if (!held.count(page.table)) {
            tables << page.table;
        }
        QStringList& parts = held[page.table];
        if (!parts.contains(what)) {
            parts << what;
        }
    }
    for (const jet::RowToCheck& row : result.rowsToCheck) {
        if (row.disagreements.isEmpty()) {
            continue;
        }
        if (!held.count(row.table)) {
            tables << row.table;
        }
        QStringList& parts = held[row.table];
        const QString what = QStringLiteral("rows its indexes disagree with");
        if (!parts.contains(what)) {
            parts << what;
        }
    }
    QStringList lines;
    for (const QString& table : tables) {
        lines << table + QStringLiteral(": ") + held[table].join(QStringLiteral(", "));
    }
    if (definitions) {
        lines << QStringLiteral("the file's table definitions");
    }
    return lines;
}

QString RecordListPath(const QString& keptCopy)
{
    QString list = keptCopy;
    if (list.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive)) {
        list.chop(4);
    }
    return list + QStringLiteral(".txt");
}

} // namespace appraisaldb
