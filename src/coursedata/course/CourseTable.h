// Short ways to open a course table and to read the row on which it stands, for the interfaces of this folder.
#pragma once

#include "base/Lists.h"
#include "base/VekTypes.h"
#include "coursedata/tables/ADB.h"
#include "platform/core/Geometry.h"

#include <map>
#include <vector>

// A table that the course lacks stays closed.
void OpenCourseTable(TATable& table, const char* name);

// An exact search by the leading key columns. A closed table has no rows.
template <class... Values>
bool GoToKey(TATable& table, const Values&... values)
{
    return table.Active() && table.FindKey({values...});
}

// The numbers of a comma list, in their order. Throws EConvertError for anything else.
std::vector<int> ParseIDList(std::string_view commaText);

// A missing column is an error, except for the Optional readers, which give 0 or an empty text.
class TRow
{
public:
    explicit TRow(TATable& table) : table_(table) {}

    bool Has(const char* column) const { return table_.FindField(column) != nullptr; }
    // False at the end of the table.
    bool BelongsTo(int id) const { return !table_.IsEof() && Integer("ID") == id; }

    int Integer(const char* column) const { return table_.FieldByName(column).GetAsInteger(); }
    QString Text(const char* column) const { return table_.FieldByName(column).GetAsWideString(); }
    std::string Bytes(const char* column) const { return table_.FieldByName(column).GetAsString(); }
    // The bytes of a value in the blob file, whatever kind of blob its column is.
    std::string Blob(const char* column) const;
    TLanguage Language(const char* column) const;
    // From the four columns named by the prefix and X, Y, W and H.
    TRect Rect(const std::string& prefix) const;

    int OptionalInteger(const char* column) const;
    QString OptionalText(const char* column) const;
    std::string OptionalBytes(const char* column) const;

private:
    TATable& table_;
};

// A browse list holds a small record for each row, by ID. Of rows with the same ID the first counts under
// dupIgnore; under dupError a second one raises "Duplicate Entry" and ends the walk.
template <class Record>
void CacheAllRows(std::map<int, Record>& browseList, TATable& table, Record (*read)(const TRow&),
                  TDuplicates duplicates)
{
    if (!table.Active())
        return;
    for (table.First(); !table.IsEof(); table.Next()) {
        Record record = read(TRow(table));
        const int id = record.ID;
        if (!browseList.try_emplace(id, std::move(record)).second && duplicates == dupError)
            RaiseDuplicateEntry();
    }
}

// Reads the record when it is not in the list yet. Null when the table has no such row.
template <class Record>
const Record* FindCachedRow(std::map<int, Record>& browseList, TATable& table, int id, Record (*read)(const TRow&))
{
    if (const auto cached = browseList.find(id); cached != browseList.end())
        return &cached->second;
    return GoToKey(table, id) ? &browseList.emplace(id, read(TRow(table))).first->second : nullptr;
}
