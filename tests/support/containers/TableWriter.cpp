#include "support/containers/TableWriter.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr int DescriptorSize = 46;
constexpr int NameSize = 41;
constexpr int LargestStringField = 256;

bool IsBlob(const Column& column)
{
    return column.Type >= FieldType::Bytes;
}

std::string StoredText(const TCell& cell)
{
    return cell.Type() == TVariant::Kind::Bytes ? cell.AsBytes() : EncodeMarkedText(cell.AsString());
}

std::int32_t StoredInteger(const Column& column, const TCell& cell)
{
    if (column.Type == FieldType::Time)
        return Round(cell.AsReal() * MSecsPerDay);
    if (cell.Type() == TVariant::Kind::Boolean)
        return cell.AsBoolean() ? 1 : 0;
    return std::int32_t(cell.AsInt64());
}

std::string CountedText(const std::string& text, int size, const QString& field)
{
    if (std::ssize(text) >= size)
        throw Exception(Format("\"%s\" is too long for the field %s", text, field));
    return char(text.size()) + text + std::string(size - 1 - text.size(), '\0');
}

void WriteCell(const Column& column, const TCell& cell, TStream& table, TMemoryStream& blobs)
{
    if (IsBlob(column)) {
        const std::string bytes = StoredText(cell);
        table.WriteValue(std::uint32_t(bytes.empty() ? 0 : blobs.Size()));
        table.WriteValue(std::uint32_t(bytes.size()));
        blobs.WriteBytes(bytes);
        return;
    }
    switch (column.Type) {
    case FieldType::String:
        return table.WriteBytes(CountedText(StoredText(cell), column.Size, column.Name));
    case FieldType::SmallInt:
    case FieldType::Word:
        return table.WriteValue(std::uint16_t(StoredInteger(column, cell)));
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
        return table.WriteValue(StoredInteger(column, cell));
    case FieldType::Boolean:
        return table.WriteValue(std::uint8_t(cell.AsBoolean()));
    case FieldType::Float:
    case FieldType::DateTime:
        return table.WriteValue(cell.AsReal());
    default:
        return table.WriteBytes(std::string(column.Size, '\0'));
    }
}

} // namespace

TTableWriter::TTableWriter(const QString& name, std::vector<Column> columns)
    : fileName_(name.contains(u'.') ? name : name + ".ADB"), columns_(std::move(columns))
{
    if (!std::ranges::is_partitioned(columns_, &Column::IsKey))
        throw Exception(fileName_ + ": the key columns must come first");
}

TTableWriter& TTableWriter::Row(std::vector<TCell> cells)
{
    if (cells.size() > columns_.size())
        throw Exception(fileName_ + ": a row has more cells than there are columns");
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
    return *this;
}

TTableWriter& TTableWriter::NamedRow(const std::vector<std::pair<QString, TCell>>& cells)
{
    TRow row(columns_.size());
    for (const auto& cell : cells) {
        const auto column =
            std::ranges::find_if(columns_, [&](const Column& c) { return SameText(c.Name, cell.first); });
        if (column == columns_.end())
            throw Exception(Format("%s has no column %s", fileName_, cell.first));
        row[column - columns_.begin()] = cell.second;
    }
    return Row(std::move(row));
}

bool TTableWriter::HasBlobs() const
{
    return std::ranges::any_of(columns_, IsBlob);
}

std::vector<Column> TTableWriter::SizedColumns() const
{
    std::vector<Column> columns = columns_;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].Type != FieldType::String || columns[i].Size != 0)
            continue;
        std::size_t longest = 1;
        for (const TRow& row : rows_)
            longest = std::max(longest, StoredText(row[i]).size());
        columns[i].Size = std::min(int(longest) + 1, LargestStringField);
    }
    return columns;
}

std::vector<const TTableWriter::TRow*> TTableWriter::SortedRows() const
{
    std::vector<const TRow*> rows;
    for (const TRow& row : rows_)
        rows.push_back(&row);
    std::ranges::stable_sort(rows, [this](const TRow* a, const TRow* b) {
        for (std::size_t i = 0; i < columns_.size() && columns_[i].IsKey; ++i) {
            const Column& column = columns_[i];
            const auto order = column.Type == FieldType::String
                                   ? StoredText((*a)[i]) <=> StoredText((*b)[i])
                                   : StoredInteger(column, (*a)[i]) <=> StoredInteger(column, (*b)[i]);
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    return rows;
}

TTableWriter::TFiles TTableWriter::Write() const
{
    const std::vector<Column> columns = SizedColumns();
    TMemoryStream descriptors;
    int recordSize = 0;
    for (const Column& column : columns) {
        descriptors.WriteValue(column.Type);
        descriptors.WriteValue(std::uint16_t(column.Size));
        descriptors.WriteValue(std::uint16_t(recordSize));
        descriptors.WriteBytes(CountedText(WideToAnsi(column.Name), NameSize, column.Name));
        recordSize += column.Size;
    }

    TMemoryStream table;
    TMemoryStream blobs;
    table.WriteBytes("\005BFADB");
    table.WriteValue(std::uint16_t(columns.size()));
    table.WriteValue(std::uint32_t(rows_.size()));
    table.WriteValue(std::uint16_t(recordSize));
    table.WriteValue(std::uint8_t(HasBlobs()));
    table.WriteValue(std::uint16_t(std::ranges::count_if(columns, &Column::IsKey)));
    table.WriteValue(std::uint16_t(columns.size() * DescriptorSize));
    table.WriteBytes(descriptors.Bytes());
    for (const TRow* row : SortedRows())
        for (std::size_t i = 0; i < columns.size(); ++i)
            WriteCell(columns[i], (*row)[i], table, blobs);
    return {std::move(table.Bytes()), std::move(blobs.Bytes())};
}
