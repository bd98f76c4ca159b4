#include "Source.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Format("Cannot read %s", path));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeIf([](const QString& line) { return line.startsWith(u'#'); });
    return lines;
}

} // namespace

QStringList SplitCells(const QString& line)
{
    return line.trimmed().split(" | ");
}

std::vector<QStringList> ReadRows(const QString& path, int leastCells)
{
    std::vector<QStringList> rows;
    for (const QString& line : ReadLines(path)) {
        if (line.isEmpty())
            continue;
        rows.push_back(SplitCells(line));
        if (rows.back().size() < leastCells)
            throw Exception(Format("%s: too few cells in \"%s\"", path, line));
    }
    return rows;
}

std::vector<TRecord> ReadRecords(const QString& path)
{
    static const QRegularExpression header(R"(^\[(\w+) (\d+)(?: in (\d+))?\]$)");
    std::vector<TRecord> records;
    QString key;
    for (const QString& line : ReadLines(path)) {
        if (const auto match = header.match(line); match.hasMatch()) {
            records.push_back({match.captured(1), match.captured(2).toInt(), match.captured(3).toInt(), {}});
            key.clear();
        } else if (!key.isEmpty() && (line.isEmpty() || line.startsWith("  "))) {
            records.back().Values[key] += u'\n' + line.mid(2).replace("\\t", "\t");
        } else if (!records.empty() && line.contains(u':')) {
            key = line.section(u':', 0, 0);
            records.back().Values[key] = line.section(u':', 1);
        } else if (!line.isEmpty()) {
            throw Exception(Format("%s: cannot read \"%s\"", path, line));
        }
    }
    for (TRecord& record : records) {
        for (QString& value : record.Values)
            value = value.trimmed();
    }
    return records;
}
