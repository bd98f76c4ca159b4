#include "Conversations.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

constexpr char LoopMark = '?';
constexpr QChar AlternativeMark = u'/';
constexpr QChar ReactionMark = u'>';

QString Quoted(const QString& text)
{
    return '"' + QString(text).replace(u'"', "\"\"") + '"';
}

// "answer / answer > reaction", after "?" for one that lets the partner ask again.
QString Entry(QString cell, const QString& scene, TPool& pool, bool isFirstContinue)
{
    const bool isLoop = cell.startsWith(LoopMark);
    if (isLoop)
        cell = cell.mid(1).trimmed();
    QStringList alternatives;
    for (const QString& answer : cell.section(ReactionMark, 0, 0).split(AlternativeMark))
        alternatives << answer.trimmed();
    const QString video = pool.PartnerVideo(cell.section(ReactionMark, 1).trimmed(), scene);
    return Format("%s = (Event = %s Video = %s%s)\r\n", isLoop ? "Loop" : "Continue", Quoted(alternatives.join(u'|')),
                  Quoted(video), !isLoop && isFirstContinue ? " Default = \"True\"" : "");
}

// "story | question | entry | entry ..."
QString UnitScript(const QString& line, const QString& scene, TPool& pool)
{
    const QStringList cells = SplitCells(line);
    QString script = "Story = " + Quoted(pool.PartnerVideo(cells.front(), scene));
    if (cells.size() > 1)
        script += " Question = " + Quoted(pool.PartnerVideo(cells[1], scene));
    script += "\r\n";
    bool firstContinue = true;
    for (const QString& cell : cells.mid(2)) {
        script += Entry(cell, scene, pool, firstContinue);
        firstContinue = firstContinue && cell.startsWith(LoopMark);
    }
    return script;
}

// One line for each reaction to silence and to what was not understood.
QString ListScript(const TRecord& record, const QString& scene, TPool& pool)
{
    QString script;
    for (const QString key : {"silence", "garbage"}) {
        for (const QString& words : record[key].split(AlternativeMark))
            script += Format("%s = %s\r\n", key == "silence" ? "Silence" : "Garbage",
                             Quoted(pool.PartnerVideo(words.trimmed(), scene)));
    }
    return script;
}

} // namespace

void AddConversations(const std::vector<TRecord>& records, TPool& pool, TContainerWriter& container)
{
    TTableWriter conversations("_CNV", {Column::Integer("ID").Key(), Column::Memo("TITLE"), Column::Memo("SCRIPT"),
                                        Column::String("CONTENTFEATURES")});
    TTableWriter units("_UNT",
                       {Column::Integer("ID").Key(), Column::Integer("ITEMINDEX").Key(), Column::Memo("SCRIPT")});
    for (const TRecord& record : records) {
        if (record.Kind != "conversation")
            continue;
        const QString scene = record["partner"];
        conversations.Row(
            {record.ID, SplitCells(record["title"]).front(), ListScript(record, scene, pool), record["about"]});
        int index = 0;
        for (const QString& line : record["units"].split(u'\n'))
            units.Row({record.ID, index++, UnitScript(line, scene, pool)});
    }
    container.Add(conversations).Add(units);
}
