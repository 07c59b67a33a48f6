// The engine's condition and sort parser. The input's first byte says which (even: a condition, odd: a
// sort); the rest is the text. A text is either refused with an engine error or gives rows, and the
// connection that has parsed every earlier input (its cache of condition shapes) finds the same rows
// as a fresh one.
#include "FuzzSupport.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

#include <QFile>

using namespace platform::jet;

namespace {

QString DatabasePath()
{
    static const QString path = [] {
        const QString file = fuzz::ScratchFile("FUZZ.MDB");
        QFile::remove(file);
        Database db = Database::Create(file);
        TableDef t(QStringLiteral("2Jewelry"));
        FieldDef id(QStringLiteral("numJewelry_Id"), dbLong);
        id.attributes = dbAutoIncrField;
        t.AppendField(id);
        FieldDef text(QStringLiteral("txtDesc"), dbText, 50);
        text.allowZeroLength = true;
        t.AppendField(text);
        t.AppendField(FieldDef(QStringLiteral("numValue"), dbDouble));
        t.AppendField(FieldDef(QStringLiteral("numWorkflow"), dbInteger));
        t.AppendField(FieldDef(QStringLiteral("txtU_Date"), dbDate));
        t.AppendField(FieldDef(QStringLiteral("numFlag"), dbBoolean));
        t.AppendField(FieldDef(QStringLiteral("memNotes"), dbMemo));
        db.AppendTableDef(t);
        Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
        const char* descs[] = {"Ring",
                               "ring 14\" chain",
                               "Brooch*",
                               nullptr,
                               "\xc3\x89"
                               "b\xc3\xa8ne",
                               ""};
        int n = 0;
        for (const char* desc : descs) {
            rs.AddNew();
            rs.SetField(QStringLiteral("txtDesc"), desc ? Value(QString::fromUtf8(desc)) : Value());
            rs.SetField(QStringLiteral("numValue"), double(n * 7 - 10));
            rs.SetField(QStringLiteral("numWorkflow"), int16_t(n - 2));
            rs.SetField(QStringLiteral("txtU_Date"), Value::Date(45000 + n));
            rs.SetField(QStringLiteral("numFlag"), n % 2 == 0);
            rs.Update();
            ++n;
        }
        db.Close();
        return file;
    }();
    return path;
}

// The ids the text selects, in order, or the engine's error number (negated).
QList<int> Rows(const Database& db, const QString& text, bool sort)
{
    try {
        Recordset rs = sort ? db.OpenRecordset(QStringLiteral("2Jewelry"), QString(), text)
                            : db.OpenRecordset(QStringLiteral("2Jewelry"), text, QString());
        QList<int> ids;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ids << rs.Field(QStringLiteral("numJewelry_Id")).ToInt32();
        }
        if (!sort) {
            Recordset again = db.OpenRecordset(QStringLiteral("2Jewelry"));
            again.FindFirst(text);
        }
        return ids;
    } catch (const JetError& error) {
        return {-error.number()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    static Database cached = Database::Open(DatabasePath());
    const bool sort = data[0] % 2 == 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QList<int> seen = Rows(cached, text, sort);
    Database fresh = Database::Open(DatabasePath());
    const QList<int> first = Rows(fresh, text, sort);
    fresh.Close();
    if (seen != first) {
        fuzz::Fail("a cached parse selects other rows than a fresh one", text);
    }
    return 0;
}
