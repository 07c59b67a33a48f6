#pragma once

#include <QString>

#include <stdexcept>

namespace platform::jet {

// Engine error numbers. Where the original engine had a number for a failure the same number is used,
// so callers that test or report numbers keep working.
namespace err {
inline constexpr int Overflow = 6;                  // a number does not fit its field's type
inline constexpr int TypeMismatch = 13;             // a value of the wrong kind for a field
inline constexpr int InvalidPattern = 93;           // a Like pattern that is malformed (a lone "[")
inline constexpr int InvalidArgument = 3001;        // a bad argument (type code, size, empty name, ...)
inline constexpr int FileLocked = 3006;             // compact or repair while the file is open somewhere
inline constexpr int TableExists = 3010;            // a table of that name already exists
inline constexpr int ObjectExists = 3012;           // a relation of that name already exists
inline constexpr int UpdateWithoutEdit = 3020;      // Update or CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;        // no current row (end or beginning of file, deleted row)
inline constexpr int DuplicateKey = 3022;           // a unique index refused the row
inline constexpr int FileNotFound = 3024;           // the database file does not exist
inline constexpr int DiskFull = 3026;               // the disk (or the file's allowed size) is full
inline constexpr int ReadOnly = 3027;               // the file or record set cannot be written
inline constexpr int NoTransaction = 3034;          // commit or roll back with no transaction begun
inline constexpr int DiskIo = 3043;                 // the file could not be read or written
inline constexpr int CannotOpen = 3051;             // the file could not be opened (permissions, a folder)
inline constexpr int NotAPlainFile = 3055;          // a name beside the file that the layer uses is taken by a
                                                    // link, a folder or another kind of file
inline constexpr int SyntaxError = 3075;            // a condition or sort text that the parser does not take
inline constexpr int UnknownName = 3070;            // a condition or sort names a column the table lacks
inline constexpr int TableNotFound = 3078;          // no table of that name
inline constexpr int FieldExists = 3191;            // the table already has a field of that name
inline constexpr int HasRelatedRecords = 3200;      // a parent row whose child rows a relation keeps
inline constexpr int RelatedRecordRequired = 3201;  // a child row without its parent row
inline constexpr int DatabaseExists = 3204;         // creating a database or compacting onto an existing file
inline constexpr int RecordLocked = 3218;           // the file is locked by another writer (after a short wait)
inline constexpr int ItemNotFound = 3265;           // no field, index or relation of that name
inline constexpr int CannotDeleteIndexed = 3280;    // a field that is part of an index or relation
inline constexpr int IndexExists = 3284;            // an index of that name already exists on the table
inline constexpr int ZeroLengthNotAllowed = 3315;   // "" in a field that does not accept the empty text
inline constexpr int NotADatabase = 3343;           // a damaged or foreign file
inline constexpr int NotRepairable = 3049;          // damaged, and no rebuild keeps what its sound pages hold
inline constexpr int TextTooLong = 3163;            // a text longer than its field's size
inline constexpr int NoUniqueIndex = 3173;          // a relation whose parent fields have no unique index
inline constexpr int ObjectClosed = 3420;           // the database or record set has been closed
inline constexpr int ConversionError = 3421;        // a text that cannot become the field's number or date
inline constexpr int InRelationship = 3303;         // a table or field that a relation uses
inline constexpr int RequiredNull = 3314;           // Null in a required field
inline constexpr int CriteriaTypeMismatch = 3464;   // a condition compares a column with a value of another kind
inline constexpr int SchemaChangeInTransaction = 3211; // a table rebuild inside a transaction that enforces keys
inline constexpr int QueryTooComplex = 3360;        // a condition nested deeper than the parser reads
} // namespace err

// Every failure of the engine layer is thrown as a JetError: the number (above) and a text saying what
// failed and on what (file, table, field). Nothing was written by the failed operation.
class JetError : public std::runtime_error {
public:
    // failedWrite: a disk or share failed (err::DiskIo) as the file was written, not as it was read.
    JetError(int number, const QString& text, bool failedWrite = false);

    int number() const noexcept { return number_; }
    const QString& text() const noexcept { return text_; }
    bool failedWrite() const noexcept { return failedWrite_; }

private:
    int number_;
    QString text_;
    bool failedWrite_;
};

} // namespace platform::jet
