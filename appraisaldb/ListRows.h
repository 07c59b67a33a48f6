#pragma once

// The loops every component table of an appraisal shares: an array of component rows (each with its own
// id, read into entries 1..n) and a flag list (one row per ticked entry), loaded and saved; and the load
// of a child table for all the components of an appraisal at once, so that a whole appraisal is read
// with one statement per table.

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/Records.h"
#include "platform/jet/Recordset.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace appraisaldb::rows {

// The keys of the current records, for failure reports.
int32_t curClientId();
int32_t curJewelryId();

// "numClient_ID = c AND numJewelry_ID = j" of curJewelry: the rows of the appraisal being loaded.
QString AppraisalCondition();
// Writes numClient_Id and numJewelry_Id of curClient and curJewelry into a row being added.
void WriteAppraisalKeys(RowWriter& row);

// The rows of the table meeting the appraisal's condition and more (" AND …", or empty), in the order of
// sort: the table set gets the filter and the sort, and the list made from it is read whole by its first
// move, with no count.
void OpenAppraisalRows(platform::jet::Recordset& table, platform::jet::Recordset& list, const QString& name,
                       const QString& sort, const QString& more = QString());
// Closes the list and then the table set.
void CloseRows(platform::jet::Recordset& table, platform::jet::Recordset& list);

// Entries 1..n of the array from the n rows of the list, each the working record after readRow. With no
// rows only the count becomes 0: the array keeps its former entries, which nobody reads.
template <class Record, class ReadRow>
void LoadArray(platform::jet::Recordset& list, std::vector<Record>& array, int16_t& count, Record& working,
               ReadRow readRow)
{
    std::vector<Record> loaded(1);
    for (; !list.IsEOF() && loaded.size() <= static_cast<std::size_t>(INT16_MAX); list.MoveNext()) {
        readRow();
        loaded.push_back(working);
    }
    count = static_cast<int16_t>(loaded.size() - 1);
    if (count > 0) {
        array = std::move(loaded);
    }
}

// Ticks the entry of flags that the current row's number column names, with the text of its text
// column; a number outside the list names no entry and is skipped.
void TickRow(const platform::jet::Recordset& list, const QString& numberColumn, const QString& textColumn,
             std::span<ChoiceFlag> flags);

// The child rows of a table for every parent at once: each row goes to readChild with the parent whose id
// the row's id column holds (rows of no listed parent are skipped). Nothing is read when there are no
// parents.
template <class Record, class ReadChild>
void LoadChildRows(platform::jet::Recordset& table, platform::jet::Recordset& list, const QString& name,
                   const QString& sort, const std::vector<Record*>& parents, int32_t Record::*id,
                   const QString& idColumn, ReadChild readChild)
{
    if (parents.empty()) {
        return;
    }
    QHash<int32_t, Record*> byId;
    for (Record* parent : parents) {
        byId.insert(parent->*id, parent);
    }
    OpenAppraisalRows(table, list, name, sort);
    for (; !list.IsEOF(); list.MoveNext()) {
        if (Record* parent = byId.value(ReadLong(list, idColumn), nullptr)) {
            readChild(*parent);
        }
    }
    CloseRows(table, list);
}

// Entries 1..count of an array as pointers, for LoadChildRows.
template <class Record> std::vector<Record*> Entries(std::vector<Record>& array, int16_t count)
{
    std::vector<Record*> entries;
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(array.size()); ++i) {
        entries.push_back(&array[static_cast<std::size_t>(i)]);
    }
    return entries;
}

// One new row per entry 1..count, through the working record, in array order; the count is taken once.
// For each: the table set is opened, a row added ("A" failures), newId (when the table gives the id the
// child rows need) reads its autonumber into the working record, write(row, i) writes the columns, the row
// is stored ("U"), the set is closed; then after(i) saves the entry's child rows or takes the record back.
template <class Record, class Write, class After>
void SaveArray(platform::jet::Recordset& table, const QString& name, const QString& setName,
               const std::vector<Record>& array, int16_t count, Record& working, int32_t Record::*idField,
               const QString& idColumn, Write write, After after)
{
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(array.size()); ++i) {
        working = array[static_cast<std::size_t>(i)];
        table = OpenTable(name);
        RowWriter row(table, setName, {i, curClientId(), curJewelryId(), 0, 0});
        row.AddNew();
        if (idField != nullptr) {
            row.Step([&] { working.*idField = ReadLong(table, idColumn); });
        }
        write(row, i);
        row.Update();
        CloseRecordset(table);
        after(i);
    }
}

// One new row per ticked entry (num not 0) of a flag list, numbers ascending; the table set is opened
// anew for each row, and the failure report names the entry's number as its first key.
template <class Write>
void SaveFlags(platform::jet::Recordset& table, const QString& name, const QString& setName,
               std::span<const ChoiceFlag> flags, FatalKeys keys, Write write)
{
    for (int16_t n = 0; n < static_cast<int16_t>(flags.size()); ++n) {
        if (flags[static_cast<std::size_t>(n)].num == 0) {
            continue;
        }
        table = OpenTable(name);
        keys.key1 = n;
        RowWriter row(table, setName, keys);
        row.AddNew();
        write(row, n);
        row.Update();
        CloseRecordset(table);
    }
}

} // namespace appraisaldb::rows
