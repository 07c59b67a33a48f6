#pragma once

#include "platform/jet/TableDef.h"
#include "platform/jet/Value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform::jet {

namespace detail {
class RecordsetImpl;
}

// A position in a record set, valid for the record set it came from and any made from the same table.
struct Bookmark {
    int64_t row = 0; // 0: none
    bool IsValid() const { return row != 0; }
    bool operator==(const Bookmark&) const = default;
};

enum class EditMode { None, Edit, Add };

// A dynaset over one table: a cursor over one SQL statement, not a copy of the rows. Opening it reads
// nothing; it stands on the first row (if any) when first used. Rows are read in pages and the position
// is kept by the row's sort values and row id, so rows written meanwhile (through any record set of the
// connection) are seen as they now are; a row added through it shows up in its sort place.
//
// Conditions (FindFirst, filters) use the engine's expression language: column comparisons with = <> < >
// <= >=, numbers, texts in '…' or "…" (a quote doubled inside), dates as #yyyy-mm-dd# or #mm/dd/yyyy#
// (with an optional time), True/False, AND, OR, NOT, parentheses, Like with * ? # [abc] [!a-z], Is Null,
// Is Not Null, Between … And …. Column names are matched without regard to case and may be written in
// [brackets]. A Date column compared with a number compares serial dates. Text comparisons, sorts and
// Like ignore case. Values always reach SQL as bound parameters; a text the parser does not take throws
// err::SyntaxError, an unknown column err::UnknownName, a malformed Like pattern err::InvalidPattern.
// Sorts are lists "colA, colB Desc, colC Asc".
//
// Move-only; a default-constructed or closed record set throws err::ObjectClosed on use.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool IsOpen() const;
    void Close(); // cancels a pending add or edit; closing a closed record set does nothing
    QString TableName() const;

    // Filter and sort of this set; they take effect in a set made from it with OpenRecordset (as the
    // engine's dynasets do), not in this one. The texts are parsed when the new set is made.
    QString Filter() const;
    // The condition this set's own rows meet (what it was made with; empty: every row of the table).
    QString Condition() const;
    void SetFilter(const QString& condition);
    QString Sort() const;
    void SetSort(const QString& sortList);
    // A new dynaset of the same table with this set's filter (within this set's own filter) and sort.
    Recordset OpenRecordset() const;
    // The same, for a list that is walked once from its first row (the child rows of one parent): its
    // first move reads all of it with one statement, and no count is run for it.
    Recordset OpenWholeList() const;

    // Navigation. MoveNext past the last row gives EOF, MovePrevious before the first BOF; both are
    // true for an empty set. Moving from EOF forward or BOF backward throws err::NoCurrentRecord.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    bool IsEOF() const;
    bool IsBOF() const;
    // Rows in the set, known at once (one count statement, then kept up to date by adds and deletes).
    int32_t RecordCount() const;

    Bookmark GetBookmark() const;               // of the current row; err::NoCurrentRecord without one
    void SetBookmark(const Bookmark& bookmark); // a row deleted since throws err::NoCurrentRecord
    Bookmark LastModified() const;              // the row last added or edited through this set

    // Find the first, next, previous or last row of the set meeting the condition (one indexed
    // statement). On no match NoMatch() is true and the current row is unchanged.
    void FindFirst(const QString& condition);
    void FindNext(const QString& condition);
    void FindPrevious(const QString& condition);
    void FindLast(const QString& condition);
    bool NoMatch() const;

    // Fields, by name without regard to case (an unknown name throws err::ItemNotFound).
    int FieldCount() const;
    const FieldDef& FieldInfo(int index) const;
    const FieldDef& FieldInfo(const QString& name) const;
    // The current row's value (in add or edit mode: the value being written). Needs a current row.
    Value Field(const QString& name) const;
    Value Field(int index) const;
    // The number of a field for Field(int), for a caller that reads the same names row after row
    // (err::ItemNotFound for an unknown name). It holds in every set of the same FieldLayout: sets with
    // one layout number have the same fields in the same order, and a table changed since gets a new one.
    int FieldIndex(const QString& name) const;
    uint64_t FieldLayout() const;
    // Sets a field of the row being added or edited (err::UpdateWithoutEdit otherwise). The value is
    // converted to the field's type; a text longer than a Text field's size throws err::TextTooLong,
    // "" where the field refuses the empty text err::ZeroLengthNotAllowed, an autonumber err::ReadOnly.
    void SetField(const QString& name, const Value& value);

    // Long binary fields in pieces. FieldSize is the byte length (0 for Null). GetChunk reads up to
    // length bytes from offset without loading the whole field. The first AppendChunk after AddNew or
    // Edit replaces the field's content; later ones append.
    int64_t FieldSize(const QString& name) const;
    QByteArray GetChunk(const QString& name, int64_t offset, int32_t length) const;
    void AppendChunk(const QString& name, const QByteArray& bytes);

    // Writing. AddNew begins a new row: its autonumber is assigned at once and readable through Field;
    // it stays reserved because the write lock of the file is held from AddNew until Update or
    // CancelUpdate. Edit begins changing the current row. Update stores it (one INSERT or UPDATE; a
    // unique index refuses with err::DuplicateKey, a missing parent row with err::RelatedRecordRequired;
    // on failure nothing is stored and the set stays in its mode so the caller can cancel). After
    // Update of an add the current row is the one it was before AddNew. Delete removes the current row
    // (and with cascading relations its child rows); the position is then on no row until a move.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    EditMode GetEditMode() const;

private:
    friend class Database;
    friend class detail::RecordsetImpl;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> impl);
    detail::RecordsetImpl& impl() const;
    std::unique_ptr<detail::RecordsetImpl> impl_;
};

// Helpers for callers that build condition texts.
// A text literal of the expression language: the text in double quotes, a double quote doubled.
QString QuoteText(const QString& text);
// A Like pattern that matches the text itself: the wildcards * ? # [ are written as [*] [?] [#] [[].
QString LikeLiteral(const QString& text);
// Whether Like takes the text as a pattern; a condition with one it does not take throws err::InvalidPattern.
bool IsLikePattern(const QString& pattern);

} // namespace platform::jet
