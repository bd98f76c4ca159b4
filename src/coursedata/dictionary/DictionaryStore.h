// Reads the dictionary's rows by number, whether they lie in the course's table or in the learner's copy of it.
#pragma once

#include "coursedata/dictionary/DataSet.h"
#include "coursedata/tables/ADB.h"

class TDictionaryStore
{
public:
    // A column that the store lacks, which reads as 0 or an empty text.
    static constexpr int NoColumn = -1;

    explicit TDictionaryStore(TATable& table) : table_(&table) {}
    explicit TDictionaryStore(const TDataSet& data) : data_(&data) {}

    int RowCount() const;
    int Column(const QString& name) const;
    bool Has(const QString& name) const { return Column(name) != NoColumn; }

    QString Text(int row, int column) const;
    int Integer(int row, int column) const;
    QString Text(int row, const QString& column) const { return Text(row, Column(column)); }

private:
    TAField& Field(int row, int column) const;

    TATable* table_ = nullptr;
    const TDataSet* data_ = nullptr;
};
