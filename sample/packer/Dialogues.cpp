#include "Dialogues.h"

#include "platform/core/Format.h"

#include <QPoint>

namespace {

constexpr QSize SceneSize{640, 480};
constexpr int PauseMs = 500;

struct TSpeaker
{
    Voice Sound;
    int BubbleType;
    QPoint Head;
};
constexpr TSpeaker Anna{Voice::Female, 7, {180, 235}};
constexpr TSpeaker Partner{Voice::Male, 8, {460, 235}};
// Where the scene leaves the right of the picture to the answer choices ("+>"), the speakers stand smaller, further
// left, and Anna's bubble has its tail at its left, so as to start at the picture's edge.
constexpr TSpeaker AnnaBesideChoices{Voice::Female, 8, {136, 262}};
constexpr TSpeaker PartnerBesideChoices{Voice::Male, 8, {266, 262}};

// Those that AddLines fills come first. The others are needed for the wrong alternatives to be read.
std::vector<Column> TrackColumns()
{
    std::vector<Column> columns = {Column::Integer("ID").Key(),       Column::Integer("ITEMINDEX").Key(),
                                   Column::Integer("TEXT"),           Column::String("AUDIO"),
                                   Column::String("IMAGE"),           Column::Integer("BUBBLETYPE"),
                                   Column::Integer("BUBBLEX"),        Column::Integer("BUBBLEY"),
                                   Column::Memo("WRONGALTERNATIVES"), Column::String("BULLETIMAGE")};
    for (const char* name :
         {"START", "STOP", "DELAY", "BULLETTYPE", "BULLETALIGN", "SPEAKERINDEX", "TEXTALIGN", "SINGLELINE", "AUTOSIZE",
          "ITEMSTYLE", "IMAGEX", "IMAGEY", "IMAGEW", "IMAGEH", "ITEMX", "ITEMY", "ITEMW", "ITEMH"})
        columns.push_back(Column::Integer(name));
    return columns;
}

// "speaker | English | German", then for each wrong alternative "| English | German | error key".
void AddLines(TTableWriter& tracks, const TRecord& record, TPool& pool)
{
    const QString picture = pool.Picture(record["picture"], SceneSize);
    const bool besideChoices = record["picture"].split(u' ').contains("+>");
    int index = 0;
    for (const QString& line : record["lines"].split(u'\n')) {
        const QStringList cells = SplitCells(line);
        const bool isAnna = cells.front() == "Anna";
        const TSpeaker& speaker =
            besideChoices ? (isAnna ? AnnaBesideChoices : PartnerBesideChoices) : (isAnna ? Anna : Partner);
        QStringList wrong;
        for (int i = 3; i + 2 < cells.size(); i += 3)
            wrong << Format("%d|%s|", pool.Text(cells[i], cells[i + 1]), cells[i + 2]);
        tracks.Row({record.ID, index++, pool.Text(cells.value(1), cells.value(2)),
                    pool.Speech(cells.value(1), speaker.Sound), picture, speaker.BubbleType, speaker.Head.x(),
                    speaker.Head.y(), wrong.join("\r\n")});
    }
}

} // namespace

void AddDialogues(const std::vector<TRecord>& records, TPool& pool, TContainerWriter& container)
{
    TTableWriter dialogues("_DLG", {Column::Integer("ID").Key(), Column::Memo("TITLE"),
                                    Column::String("CONTENTFEATURES"), Column::Integer("DEFAULTDELAY")});
    TTableWriter tracks("_TRK", TrackColumns());
    for (const TRecord& record : records) {
        if (record.Kind == "dialog") {
            dialogues.Row({record.ID, SplitCells(record["title"]).front(), record["about"], PauseMs});
            AddLines(tracks, record, pool);
        }
    }
    container.Add(dialogues).Add(tracks);
}
