#pragma once

// Column maps of the table readers and writers: each record field paired with the column of its name, in
// the order the writer sets them. A reader and a writer walk the same map, so the two never disagree on
// a column's name or type.

#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/Records.h"
#include "platform/basic/SerialDate.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"
#include "platform/profile/Locale.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace appraisaldb::columns {

template <class Record>
using Member = std::variant<int16_t Record::*, int32_t Record::*, float Record::*, QString Record::*>;

template <class Record> struct Column {
    QString name;
    Member<Record> member;
    // The field number of name in the record sets of one field layout, found once for each layout read.
    mutable uint64_t layout = 0;
    mutable int place = -1;
};

template <class Record> using ColumnMap = std::vector<Column<Record>>;

// Numbers become the field's type; a text column that is Null or empty gives "".
// The columns are read by field number, each name looked up once for the field layout of the set.
template <class Record>
void ReadColumns(const platform::jet::Recordset& recordset, Record& record, const ColumnMap<Record>& map)
{
    const uint64_t layout = recordset.FieldLayout();
    for (const Column<Record>& column : map) {
        if (column.layout != layout) {
            column.place = recordset.FieldIndex(column.name);
            column.layout = layout;
        }
        const platform::jet::Value value = recordset.Field(column.place);
        std::visit(
            [&](auto member) {
                using Field = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Field, QString>) {
                    record.*member = value.IsNull() ? QString() : value.ToText();
                } else if constexpr (std::is_same_v<Field, int16_t>) {
                    record.*member = value.ToInt16();
                } else if constexpr (std::is_same_v<Field, int32_t>) {
                    record.*member = value.ToInt32();
                } else {
                    record.*member = value.ToSingle();
                }
            },
            column.member);
    }
}

// Every column is written, empty texts included, each with its field's own type.
template <class Record> void WriteColumns(RowWriter& row, const Record& record, const ColumnMap<Record>& map)
{
    for (const Column<Record>& column : map) {
        std::visit([&](auto member) { row.Set(column.name, platform::jet::Value(record.*member)); }, column.member);
    }
}

template <std::size_t N> void ClearList(std::array<ChoiceFlag, N>& list)
{
    for (ChoiceFlag& entry : list) {
        entry = ChoiceFlag{};
    }
}

// The count of a component array from a list's row count (Integer counts).
inline int16_t CountOf(int32_t rows)
{
    return static_cast<int16_t>(std::clamp<int32_t>(rows, 0, INT16_MAX));
}

// A 32-bit id passed where the fatal report takes a 16-bit key.
inline int16_t ShortKey(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A Date column exchanged with memory as a text in the system's short-date format: Null reads as "", and a
// text that is no date in that format is stored as Null.
inline QString DateText(const platform::jet::Value& value, const platform::profile::ShortDateWriter& writer = {})
{
    if (value.IsNull()) {
        return QString();
    }
    return writer.Format(platform::basic::DateFromSerial(value.ToDouble()));
}

// A list reads many rows: it passes one writer for all of them, so the format is looked up once.
inline QString ReadDateText(const platform::jet::Recordset& recordset, const QString& column,
                            const platform::profile::ShortDateWriter& writer = {})
{
    return DateText(recordset.Field(column), writer);
}

inline platform::jet::Value DateValueOfText(const QString& text)
{
    const QDate date = platform::profile::ParseShortDate(text);
    if (!date.isValid()) {
        return platform::jet::Value::Null();
    }
    return platform::jet::Value::Date(platform::basic::SerialFromDate(date));
}

} // namespace appraisaldb::columns
