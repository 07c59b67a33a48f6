// The shipped settings database as the generator writes it from data/settings: its schema, and every row
// that loading the print setup reads.

#include "settings/PrintSetup.h"
#include "settings/SettingsSchema.h"

#include "tests/settings/SettingsFixture.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace settings;
using namespace settingstest;

namespace {

// One column as the schema document describes it, in a form that can be compared with a
// jet::FieldDef.
struct SchemaColumn {
    QString name;
    int type = 0;
    int size = 0;
    bool zeroLength = false;
    bool autoIncrement = false;
};

// The column tables of SCHEMA.md, by table.
QMap<QString, QList<SchemaColumn>> ReadSchemaDocument()
{
    QFile file(DataFolder() + QStringLiteral("/SCHEMA.md"));
    // If the file can't be opened the map stays empty, and the caller's check for 14 tables ends
    // the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QList<SchemaColumn>> tables;
    QString table;
    static const QRegularExpression heading(QStringLiteral("^## `([^`]+)`"));
    // A line like "| `Id` | 4 | Long | 4 | no | autoincrement |" yields the name Id, type 4, size
    // 4, "no" and the notes. The type's word is matched but not captured, and the yes/no cell may
    // be blank.
    static const QRegularExpression row(
        QStringLiteral("^\\| `([^`]+)` \\| (\\d+) \\| \\w+ \\| (\\d+) \\| (yes|no|) *\\| ([^|]*)\\|"));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (const auto m = heading.match(line); m.hasMatch()) {
            // The heading applies to the column rows below it until the next heading. Lines that
            // match neither pattern, such as prose and table rulers, are passed over, and so are
            // rows before the first heading.
            table = m.captured(1);
        } else if (const auto r = row.match(line); r.hasMatch() && !table.isEmpty()) {
            // The table's entry is created by its first column row, so a heading without any rows
            // doesn't count as a table. A blank zero-length cell reads as no.
            tables[table].append({r.captured(1), r.captured(2).toInt(), r.captured(3).toInt(),
                                  r.captured(4) == QLatin1String("yes"),
                                  r.captured(5).contains(QLatin1String("autoincrement"))});
        }
    }
    return tables;
}

class ShippedDatabaseTest : public SettingsDbTest {};

// Three descriptions must agree: the schema document, the table definitions in the program and the
// tables in the file. A column changed in one of them has to be changed in the other two.
TEST_F(ShippedDatabaseTest, SchemaAndFileAgreeWithTheSchemaDocument)
{
    const auto document = ReadSchemaDocument();
    ASSERT_EQ(document.size(), 14);
    jet::Database db = jet::Database::Open(dbPath);
    QStringList stored = db.TableNames();
    QStringList expectedNames = SettingsTableNames();
    // Both name lists are sorted because only the set of tables matters here, not their order.
    stored.sort();
    expectedNames.sort();
    EXPECT_EQ(stored, expectedNames);
    for (const QString& table : SettingsTableNames()) {
        const QList<SchemaColumn> expected = document.value(table);
        // The same checks run first on the program's definition and then on the one read from the
        // file.
        for (const jet::TableDef& def : {SettingsTableDef(table), db.GetTableDef(table)}) {
            // Columns are compared by position, so the counts must match before the loop indexes
            // both lists. This also stops the test for a table the document lacks, before
            // expected.first() is called on an empty list.
            ASSERT_EQ(def.Fields().size(), expected.size()) << table.toStdString();
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const jet::FieldDef& field = def.Fields()[i];
                const SchemaColumn& column = expected[i];
                const std::string where = (table + QLatin1Char('.') + column.name).toStdString();
                EXPECT_EQ(field.name, column.name) << where;
                EXPECT_EQ(field.type, column.type) << where;
                // The size is compared for text columns only; for other types a difference from
                // the document goes unnoticed.
                if (field.type == jet::dbText) {
                    EXPECT_EQ(field.size, column.size) << where;
                }
                EXPECT_EQ(field.allowZeroLength, column.zeroLength) << where;
                EXPECT_EQ(field.IsAutoIncrement(), column.autoIncrement) << where;
            }
            const jet::IndexDef* index = def.FindIndex(QStringLiteral("PrimaryKey"));
            ASSERT_NE(index, nullptr) << table.toStdString();
            EXPECT_TRUE(index->unique);
            // The primary key of every table is a single column, the first one the document lists.
            EXPECT_EQ(index->fields, QStringList{expected.first().name});
        }
    }
    db.Close();
    // Table and column names are found without regard to case, and the definition returned has the
    // declared spelling.
    EXPECT_EQ(SettingsFieldDef(QStringLiteral("1margin"), QStringLiteral("PHOTOS_PER_LINE")).name,
              QStringLiteral("Photos_per_Line"));
    EXPECT_THROW(SettingsTableDef(QStringLiteral("13Nothing")), std::invalid_argument);
}

// LoadPrintSetup opens the database through the path set by the fixture and closes it when done,
// so no open call comes first. An absent row would end it with a fatal report; the counts and end
// entries below pin down the shipped lists.
TEST_F(ShippedDatabaseTest, LoadPrintSetupFindsEveryRowItReads)
{
    LoadPrintSetup();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_FALSE(dbSettings.IsOpen());

    EXPECT_EQ(ListEntryCount(arrPrtLabels), 125);
    EXPECT_EQ(arrPrtLabels[53], QStringLiteral("Blemish: "));
    EXPECT_EQ(arrPrtLabels[124], QStringLiteral("Devaluation (such as damage): "));
    EXPECT_EQ(ListEntryCount(arrScrLabels), 14);
    EXPECT_EQ(arrScrLabels[13], QStringLiteral("carats "));
    // The number of jewelry types is checked as a range, so shipped types can be added or removed
    // as long as 1 to 8 remain.
    EXPECT_GE(ListEntryCount(arrJewelryTypes), 1);
    EXPECT_LE(ListEntryCount(arrJewelryTypes), 8); // the type buttons of the workflow
    EXPECT_EQ(ListEntryCount(arrShapeNames), 22);
    EXPECT_EQ(arrShapeNames[20], QStringLiteral("Asscher"));
    EXPECT_EQ(arrShapeNames[21], QStringLiteral("Cushion"));
    EXPECT_EQ(ListEntryCount(arrStoneNames), 78); // the name labels of the stone picture form
    EXPECT_EQ(ListEntryCount(arrInsertTexts), 19);
    EXPECT_EQ(arrInsertTexts[18], QStringLiteral("Salutation"));
    EXPECT_EQ(ListEntryCount(arrWatchBrands), 52);
    EXPECT_EQ(arrWatchBrands[0], QStringLiteral("Accutron "));
    EXPECT_EQ(arrWatchBrands[51], QStringLiteral("Zodiac "));
    for (int i = 0; i < 22; ++i)
        EXPECT_FALSE(arrShapeNames[i].isEmpty()) << i;

    EXPECT_EQ(lyoExtras[3].Printme, -1);
    EXPECT_EQ(lyoExtras[4].Printme, 0);
    EXPECT_EQ(txtCertNoPrefix, QStringLiteral("No. "));
    EXPECT_EQ(txtCertNoSuffix, QString());
    EXPECT_EQ(LayoutSets[3][4].Value, QStringLiteral("No. \\ 1\\"));
    EXPECT_EQ(txtFooterLeft, QString());
    EXPECT_EQ(txtFooterRight, QString());
    EXPECT_EQ(arrPurposeLabel[5], QStringLiteral("Replacement Value:"));
    EXPECT_EQ(numMISeparator, 5);
    EXPECT_FLOAT_EQ(numDepthFactor, 0.593f);
    EXPECT_EQ(txtGradingSystem, QStringLiteral("VELOR-GIA"));
    // Loading ends with setup 4 selected, so the current margins equal those of index 4 and not of
    // index 3.
    EXPECT_FLOAT_EQ(CurrentPageSetup.Right_Margin, PageSetups[4].Right_Margin);
    EXPECT_FLOAT_EQ(PageSetups[3].Left_Margin, 0.75f);
    EXPECT_EQ(PlotLimitSets[4].Max_Jewelry_Plot, 10);

    // Loading again gives the same lists, not longer ones.
    LoadPrintSetup();
    EXPECT_EQ(ListEntryCount(arrPrtLabels), 125);
}

// A token such as <<Customer Name>> in a shipped text must have its name in the insert list.
// Renaming an insert in the data therefore means changing the texts that use it as well.
TEST_F(ShippedDatabaseTest, EveryMailMergeTokenOfTheTextsIsAnInsertName)
{
    LoadPrintSetup();
    QSet<QString> names;
    for (const QString& name : arrInsertTexts)
        names.insert(name);
    QStringList texts = {txtCoverLetter, txtAppendix};
    for (const QString& text : arrLimitConditions)
        texts.append(text);
    // Leaving out both angle brackets inside the token keeps each match within one pair, so two
    // tokens on a line are found as two names.
    static const QRegularExpression token(QStringLiteral("<<([^<>]*)>>"));
    int found = 0;
    for (const QString& text : texts) {
        // The loop header counts a token after each pass, so found adds up over all the texts.
        for (auto it = token.globalMatch(text); it.hasNext(); ++found) {
            const QString name = it.next().captured(1);
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
    }
    // Without this the test would also pass if the texts were empty or the pattern matched
    // nothing.
    EXPECT_GT(found, 0);
}

} // namespace
