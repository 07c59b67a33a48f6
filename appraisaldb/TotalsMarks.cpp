/*
 * Keeps the marks as parameter rows found by a text key built from the appraisal's id.
 * MarkTotalsToCheck opens a file of its own and adds marks in its own transaction; the other two
 * functions work on the active slot, one passing a mark on at a save, the other using it to decide
 * whether the figures are compared at all.
 */
#include "appraisaldb/TotalsMarks.h"

#include "appraisaldb/Conventions.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Slots.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"

namespace appraisaldb {

namespace jet = platform::jet;

namespace {

const QString kParameterTable = QStringLiteral("0Parameter_Rec");
const QString kKeyColumn = QStringLiteral("Parmameter_Id");
const QString kValueColumn = QStringLiteral("Last_Client");
const QString kMarkPrefix = QStringLiteral("TotalsToCheck ");

// Compares the whole key, so the mark of appraisal 12 is not found for 120.
QString MarkCondition(int32_t jewelryId)
{
    return kKeyColumn + QStringLiteral(" = ") + jet::QuoteText(kMarkPrefix + QString::number(jewelryId));
}

bool IsMarked(jet::Database& db, int32_t jewelryId)
{
    return !db.OpenRecordset(kParameterTable, MarkCondition(jewelryId), QString()).IsEOF();
}

// Keeps one mark per appraisal; a repeated id leaves the first row and its client as they are.
void AddMark(jet::Database& db, int32_t clientId, int32_t jewelryId)
{
    if (IsMarked(db, jewelryId)) {
        return;
    }
    jet::Recordset marks = db.OpenRecordset(kParameterTable);
    marks.AddNew();
    marks.SetField(kKeyColumn, kMarkPrefix + QString::number(jewelryId));
    marks.SetField(kValueColumn, QString::number(clientId));
    marks.Update();
}

} // namespace

void MarkTotalsToCheck(const QString& path, const std::vector<std::pair<int32_t, int32_t>>& appraisals)
{
    if (appraisals.empty()) {
        return;
    }
    try {
        jet::Database db = jet::Database::Open(path);
        jet::Workspace& workspace = db.GetWorkspace();
        workspace.BeginTrans();
        try {
            for (const auto& [client, jewelry] : appraisals) {
                AddMark(db, client, jewelry);
            }
            workspace.CommitTrans();
        } catch (...) {
            // Undoes the marks already added, then passes the error on; the outer handler absorbs
            // only a JetError.
            workspace.Rollback();
            throw;
        }
        db.Close();
    } catch (const jet::JetError&) {
        // Named in the repair's report all the same.
    }
}

void CarryTotalsMark(int32_t replacedJewelryId, int32_t clientId, int32_t newJewelryId)
{
    if (replacedJewelryId < 0) {
        return;
    }
    jet::Database& db = ActiveDatabase();
    jet::Recordset mark = db.OpenRecordset(kParameterTable, MarkCondition(replacedJewelryId), QString());
    if (mark.IsEOF()) {
        return;
    }
    // The old mark goes even when no new version follows.
    mark.Delete();
    mark.Close();
    if (newJewelryId >= 0 && !StoredTotalsAtOdds(db, newJewelryId).isEmpty()) {
        AddMark(db, clientId, newJewelryId);
    }
}

FiguresAtOdds MarkedTotalsAtOdds(int32_t jewelryId)
{
    jet::Database& db = ActiveDatabase();
    // IsOpen is tested first because IsMarked queries the database.
    if (!db.IsOpen() || jewelryId < 0 || !IsMarked(db, jewelryId)) {
        return {};
    }
    return StoredFiguresAtOdds(db, jewelryId);
}

} // namespace appraisaldb
