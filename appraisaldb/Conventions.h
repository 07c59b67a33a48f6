#pragma once

// The one way every table routine of the appraisal database works: open a dynaset over the whole table
// of the active slot, make lists from it with a filter and a sort, find rows by key conditions, read
// columns (Null or empty texts as ""), write a row with the pending-failure rule and the fatal report,
// and close what it opened.

#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace appraisaldb {

// ---- Opening, lists, closing ----

// A dynaset over every row of the table in the database of the active slot.
platform::jet::Recordset OpenTable(const QString& table);
// The rows of the table that meet filter (empty: all), in the order of sort (empty: the engine's): the
// table's dynaset gets the filter and sort, the list is made from it, and the table's set is closed.
platform::jet::Recordset OpenList(const QString& table, const QString& filter, const QString& sort);
// Closes the record set (a pending add or edit is dropped); the caller's variable is then released.
void CloseRecordset(platform::jet::Recordset& recordset);

// "numClient_ID = 5 AND numJewelry_ID = 12": the key columns and their ids in decimal digits.
QString KeyCondition(std::initializer_list<std::pair<const char*, int64_t>> keys);
// The first row meeting the condition becomes current; false when there is none.
bool FindRow(platform::jet::Recordset& recordset, const QString& condition);

// What a save came to: stored, or not (said and undone), or its failure ended the program (the damage
// question "DB61"): then the caller shows nothing more; or dropped: the appraisal had been deleted by
// another program and the user chose not to store it again (or could not: its client was gone too).
// True only when stored.
class SaveResult {
public:
    enum Outcome { Saved, Failed, ProgramEnded, Dropped };
    SaveResult(Outcome outcome) : outcome_(outcome) {}
    explicit operator bool() const { return outcome_ == Saved; }
    bool endedProgram() const { return outcome_ == ProgramEnded; }
    Outcome outcome() const { return outcome_; }

private:
    Outcome outcome_;
};

// ---- Reading the current row ----

QString ReadText(const platform::jet::Recordset& recordset, const QString& column); // Null or "" give ""
int16_t ReadInteger(const platform::jet::Recordset& recordset, const QString& column);
int32_t ReadLong(const platform::jet::Recordset& recordset, const QString& column);
float ReadSingle(const platform::jet::Recordset& recordset, const QString& column);

// ---- The fatal report ----

// The five key values of a report: a 16-bit, three 32-bit and a 16-bit number.
struct FatalKeys {
    int16_t key1 = 0;
    int32_t key2 = 0;
    int32_t key3 = 0;
    int32_t key4 = 0;
    int16_t key5 = 0;
};

// The extra text of "DB0": set name, operation, error number and "; k1; k2; k3; k4; k5." on lines of
// their own (CR LF), then the support line.
QString FatalDbErrorText(const QString& setName, const QString& operation, const QString& errorNumber,
                         const FatalKeys& keys);
// Shows the critical message "DB0" with that text and ends the program at once; an open transaction is
// never committed.
[[noreturn]] void ReportFatalDbError(const QString& setName, const QString& operation, const QString& errorNumber,
                                     int16_t key1 = 0, int32_t key2 = 0, int32_t key3 = 0, int32_t key4 = 0,
                                     int16_t key5 = 0);
[[noreturn]] void ReportFatalDbError(const QString& setName, const QString& operation, const QString& errorNumber,
                                     const FatalKeys& keys);

// ---- Writing a row ----

// Writes one row of an open record set under the rule of every table writer: a refused add or edit is
// reported at once ("A", "E"); from then until the store a failure does not stop the routine but stays
// pending (the columns after it are left unwritten); at the store a pending failure, or a refused
// store, is reported ("U") with the number of the most recent failure. A row with a pending failure is
// never stored half-written: its add or edit is dropped before the report. A failure that is about the
// file (another program holds it, it is damaged, the disk is full, it cannot be written) is no refusal
// of the row: the row is dropped and the engine's error is thrown on to the caller.
//
//     RowWriter row(rsClients, "Clients_Set", {0, curClient.numClient_ID});
//     row.AddNew();
//     row.Step([&] { curClient.numClient_ID = ReadLong(rsClients, "numClient_ID"); });
//     row.keys().key2 = curClient.numClient_ID;
//     row.Set("txtFirst", curClient.txtFirst);
//     row.Update();
class RowWriter {
public:
    RowWriter(platform::jet::Recordset& recordset, QString setName, FatalKeys keys = {});

    void AddNew(const QString& operation = QStringLiteral("A"));
    void Edit(const QString& operation = QStringLiteral("E"));
    // A column of the row; skipped once a failure is pending.
    void Set(const QString& column, const platform::jet::Value& value);
    // Any other step between the add and the store (reading the new autonumber, a long binary column).
    template <typename Work> void Step(Work&& work)
    {
        if (pending_ != 0) {
            return;
        }
        try {
            work();
        } catch (const platform::jet::JetError& error) {
            Fail(error);
        }
    }
    void Update(const QString& operation = QStringLiteral("U"));

    bool HasPendingFailure() const { return pending_ != 0; }
    FatalKeys& keys() { return keys_; } // as they stand when a report is made

private:
    void Fail(const platform::jet::JetError& error);

    platform::jet::Recordset& recordset_;
    QString setName_;
    FatalKeys keys_;
    int pending_ = 0; // number of the most recent failure since the add or edit
    std::shared_ptr<const platform::jet::JetError> fileCondition_; // thrown on at the store
};

} // namespace appraisaldb
