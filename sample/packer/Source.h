// Readers for the two forms of the sample course's source: tables and records.
#pragma once

#include <QMap>
#include <QStringList>

#include <vector>

// The trimmed parts between " | ".
QStringList SplitCells(const QString& line);

// Throws for a row with fewer cells than that.
std::vector<QStringList> ReadRows(const QString& path, int leastCells);

struct TRecord
{
    QString Kind;
    int ID = 0;
    int ParentID = 0;
    QMap<QString, QString> Values;

    QString operator[](const QString& key) const { return Values.value(key); }
    bool Has(const QString& key) const { return Values.contains(key); }
};

std::vector<TRecord> ReadRecords(const QString& path);
