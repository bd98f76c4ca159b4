#include "coursedata/dictionary/DictionaryStore.h"

#include "platform/core/Text.h"

int TDictionaryStore::RowCount() const
{
    if (data_)
        return data_->RowCount();
    return table_->Active() ? table_->RecordCount() : 0;
}

int TDictionaryStore::Column(const QString& name) const
{
    if (data_)
        return data_->FindColumn(name);
    for (int column = 0; column < std::ssize(table_->Fields()); ++column) {
        if (SameText(table_->Fields()[column]->FieldName(), name))
            return column;
    }
    return NoColumn;
}

TAField& TDictionaryStore::Field(int row, int column) const
{
    table_->GotoRecord(row);
    return *table_->Fields()[column];
}

QString TDictionaryStore::Text(int row, int column) const
{
    if (column == NoColumn)
        return {};
    return data_ ? data_->Text(row, column) : Field(row, column).GetAsWideString();
}

int TDictionaryStore::Integer(int row, int column) const
{
    if (column == NoColumn)
        return 0;
    return data_ ? data_->Integer(row, column) : Field(row, column).GetAsInteger();
}
