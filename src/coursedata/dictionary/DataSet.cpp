#include "coursedata/dictionary/DataSet.h"

#include "coursedata/tables/ADB.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr std::string_view Magic = "BFDS";
constexpr std::uint32_t Version = 1;
constexpr std::size_t SmallestCell = sizeof(std::uint32_t);

[[noreturn]] void FailDamaged()
{
    throw EDataSetError("The word list is damaged or of an unknown kind!");
}

std::uint32_t Checksum(std::string_view bytes)
{
    return std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

TDataSet::ColumnType TypeOf(const TAField& field)
{
    switch (field.DataType()) {
    case FieldType::String:
        return TDataSet::ColumnType::Text;
    case FieldType::SmallInt:
        return TDataSet::ColumnType::SmallInteger;
    case FieldType::Integer:
        return TDataSet::ColumnType::Integer;
    case FieldType::Blob:
        return TDataSet::ColumnType::Memo;
    default:
        throw EDataSetError("Unsupported field type!");
    }
}

void WriteText(TStream& stream, const QString& text)
{
    const std::string bytes = Utf8Encode(text);
    stream.WriteValue(std::uint32_t(bytes.size()));
    stream.WriteBytes(bytes);
}

QString ReadText(TStream& stream)
{
    return Utf8Decode(stream.ReadBytes(stream.ReadValue<std::uint32_t>()));
}

// A count of things of which the rest of the stream could hold that many.
std::uint32_t ReadCount(TStream& stream, std::size_t smallestSize)
{
    const auto count = stream.ReadValue<std::uint32_t>();
    if (count > 0 && (smallestSize == 0 || count > stream.Remaining() / smallestSize))
        FailDamaged();
    return count;
}

} // namespace

TDataSet TDataSet::FromTable(TATable& table)
{
    TDataSet set;
    for (const auto& field : table.Fields())
        set.columns_.push_back({field->FieldName(), TypeOf(*field)});
    for (table.First(); !table.IsEof(); table.Next()) {
        auto& row = set.rows_.emplace_back();
        for (const auto& field : table.Fields())
            row.push_back(set.columns_[row.size()].IsText() ? TCell(field->GetAsWideString())
                                                            : TCell(field->GetAsInteger()));
    }
    return set;
}

TDataSet TDataSet::FromBytes(std::string_view bytes)
try {
    TMemoryStream stream{std::string(bytes)};
    if (stream.ReadBytes(Magic.size()) != Magic || stream.ReadValue<std::uint32_t>() != Version)
        FailDamaged();
    if (const auto checksum = stream.ReadValue<std::uint32_t>(); checksum != Checksum(bytes.substr(stream.Position())))
        FailDamaged();

    TDataSet set;
    for (auto count = ReadCount(stream, SmallestCell); count > 0; --count) {
        set.columns_.push_back({ReadText(stream), stream.ReadValue<ColumnType>()});
        if (set.columns_.back().Type > ColumnType::Memo)
            FailDamaged();
    }
    set.rows_.resize(ReadCount(stream, SmallestCell * set.columns_.size()));
    for (auto& row : set.rows_) {
        row.reserve(set.columns_.size());
        for (const Column& column : set.columns_)
            row.push_back(column.IsText() ? TCell(ReadText(stream)) : TCell(stream.ReadValue<std::int32_t>()));
    }
    return set;
} catch (const EStreamError&) {
    FailDamaged();
}

std::string TDataSet::ToBytes() const
{
    TMemoryStream body;
    body.WriteValue(std::uint32_t(columns_.size()));
    for (const Column& column : columns_) {
        WriteText(body, column.Name);
        body.WriteValue(column.Type);
    }
    body.WriteValue(std::uint32_t(rows_.size()));
    for (const auto& row : rows_) {
        for (const TCell& cell : row) {
            if (const auto* text = std::get_if<QString>(&cell))
                WriteText(body, *text);
            else
                body.WriteValue(std::get<int>(cell));
        }
    }
    TMemoryStream header;
    header.WriteBytes(Magic);
    header.WriteValue(Version);
    header.WriteValue(Checksum(body.Bytes()));
    return header.Bytes() + body.Bytes();
}

void TDataSet::AddColumn(Column column)
{
    for (auto& row : rows_)
        row.push_back(column.IsText() ? TCell(QString()) : TCell(0));
    columns_.push_back(std::move(column));
}

int TDataSet::FindColumn(const QString& name) const
{
    const auto found =
        std::ranges::find_if(columns_, [&](const Column& column) { return SameText(column.Name, name); });
    return found == columns_.end() ? -1 : int(found - columns_.begin());
}

int TDataSet::ColumnIndex(const QString& name) const
{
    const int index = FindColumn(name);
    if (index < 0)
        throw EDataSetError(Format("Field '%s' not found", name));
    return index;
}

int TDataSet::AppendRow()
{
    auto& row = rows_.emplace_back();
    for (const Column& column : columns_)
        row.push_back(column.IsText() ? TCell(QString()) : TCell(0));
    return RowCount() - 1;
}

QString TDataSet::Text(int row, int column) const
{
    const TCell& cell = rows_.at(row).at(column);
    return std::holds_alternative<QString>(cell) ? std::get<QString>(cell) : QString::number(std::get<int>(cell));
}

int TDataSet::Integer(int row, int column) const
{
    const TCell& cell = rows_.at(row).at(column);
    return std::holds_alternative<int>(cell) ? std::get<int>(cell) : StrToIntDef(std::get<QString>(cell), 0);
}

void TDataSet::Set(int row, const QString& column, const QString& text)
{
    const int index = ColumnIndex(column);
    rows_.at(row).at(index) = columns_[index].IsText() ? TCell(text) : TCell(StrToIntDef(text, 0));
}
