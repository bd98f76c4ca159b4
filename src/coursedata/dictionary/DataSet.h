// A small table in memory, and its file form: the learner's dictionary "Data.cds", its backups, and exported word
// lists. docs/formats/data-set.md describes the bytes.
#pragma once

#include "platform/core/Exceptions.h"

#include <string_view>
#include <variant>
#include <vector>

class TATable;

struct EDataSetError : Exception
{
    using Exception::Exception;
};

class TDataSet
{
public:
    enum class ColumnType : std::uint8_t
    {
        Text,
        SmallInteger,
        Integer,
        Memo
    };
    struct Column
    {
        QString Name;
        ColumnType Type;

        bool IsText() const { return Type == ColumnType::Text || Type == ColumnType::Memo; }
    };

    explicit TDataSet(std::vector<Column> columns = {}) : columns_(std::move(columns)) {}
    // Throws "Unsupported field type!" for a column that is neither text nor integer.
    static TDataSet FromTable(TATable& table);
    // Throws EDataSetError for anything but a whole, undamaged file.
    static TDataSet FromBytes(std::string_view bytes);
    std::string ToBytes() const;

    const std::vector<Column>& Columns() const { return columns_; }
    void AddColumn(Column column);
    // Column names compare without case. All but these two throw for an unknown one.
    int FindColumn(const QString& name) const;
    bool Has(const QString& column) const { return FindColumn(column) >= 0; }
    int ColumnIndex(const QString& name) const;

    int RowCount() const { return int(rows_.size()); }
    // Returns the new row's number. The second form takes a row of a set with the same columns.
    int AppendRow();
    void AppendRow(const TDataSet& source, int row) { rows_.push_back(source.rows_.at(row)); }
    void DeleteRow(int row) { rows_.erase(rows_.begin() + row); }

    QString Text(int row, int column) const;
    int Integer(int row, int column) const;
    // Text and integers are converted to the column's type.
    void Set(int row, const QString& column, const QString& text);
    void Set(int row, const QString& column, int value) { Set(row, column, QString::number(value)); }

private:
    using TCell = std::variant<int, QString>;

    std::vector<Column> columns_;
    std::vector<std::vector<TCell>> rows_;
};
