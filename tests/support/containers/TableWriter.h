// Writes course tables, for fixtures and the sample course:
//     TTableWriter texts("_TXT", {Column::Integer("ID").Key(), Column::Word("LANGUAGE").Key(), Column::Memo("TEXT")});
//     texts.Row({7, 1, "Grüß Gott"}).NamedRow({{"ID", 3}, {"TEXT", "Привет"}});
// Rows may come in any order, and cells that are left out are 0, false or empty.
#pragma once

#include "coursedata/tables/ADBField.h"
#include "platform/core/Variant.h"

#include <vector>

struct Column
{
    // Without a length, the field fits its longest text.
    static Column String(QString name, int length = 0) { return {name, FieldType::String, length ? length + 1 : 0}; }
    static Column SmallInt(QString name) { return {name, FieldType::SmallInt, 2}; }
    static Column Word(QString name) { return {name, FieldType::Word, 2}; }
    static Column Integer(QString name) { return {name, FieldType::Integer, 4}; }
    static Column Boolean(QString name) { return {name, FieldType::Boolean, 1}; }
    static Column Float(QString name) { return {name, FieldType::Float, 8}; }
    static Column Date(QString name) { return {name, FieldType::Date, 4}; }
    static Column Time(QString name) { return {name, FieldType::Time, 4}; }
    static Column DateTime(QString name) { return {name, FieldType::DateTime, 8}; }
    static Column Bytes(QString name) { return {name, FieldType::Bytes, 8}; }
    static Column Blob(QString name) { return {name, FieldType::Blob, 8}; }
    static Column Memo(QString name) { return {name, FieldType::Memo, 8}; }

    // Key columns come first.
    Column Key() const { return {Name, Type, Size, true}; }

    QString Name;
    FieldType Type = FieldType::Unknown;
    int Size = 0;
    bool IsKey = false;
};

// A literal or a QString is text, and is encoded as tables do it; a std::string is stored byte for byte.
struct TCell : TVariant
{
    using TVariant::TVariant;
    TCell() = default;
    TCell(TVariant value) : TVariant(std::move(value)) {}
    TCell(std::string bytes) : TVariant(FromBytes(std::move(bytes))) {}
    template <class Enum>
    requires std::is_enum_v<Enum> TCell(Enum value) : TVariant(std::int64_t(value)) {}
};

class TTableWriter
{
public:
    struct TFiles
    {
        std::string Table;
        std::string Blobs;
    };

    // A name without an extension gets ".ADB".
    TTableWriter(const QString& name, std::vector<Column> columns);

    TTableWriter& Row(std::vector<TCell> cells);
    TTableWriter& NamedRow(const std::vector<std::pair<QString, TCell>>& cells);

    const QString& FileName() const { return fileName_; }
    bool HasBlobs() const;
    // Throws for a text that is too long for its field.
    TFiles Write() const;

private:
    using TRow = std::vector<TCell>;

    std::vector<Column> SizedColumns() const;
    std::vector<const TRow*> SortedRows() const;

    QString fileName_;
    std::vector<Column> columns_;
    std::vector<TRow> rows_;
};
