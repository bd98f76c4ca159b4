#include "coursedata/course/DlgIF2.h"

#include "coursedata/course/CourseTable.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Format.h"

namespace {

constexpr double TextPositionsPerText = 10000;

TDialogInfo ReadInfo(const TRow& row)
{
    return {row.Integer("ID"), row.OptionalInteger("DESCRIPTIONID"), row.Text("TITLE"), row.Bytes("CONTENTFEATURES"),
            std::uint8_t(row.OptionalInteger("MODE"))};
}

TTrack ReadSpokenLine(const TRow& row)
{
    TTrack track;
    track.TextID = row.Integer("TEXT");
    track.Audio = row.Bytes("AUDIO");
    track.Start = row.Integer("START");
    track.Stop = row.Integer("STOP");
    return track;
}

void ReadExtendedColumns(const TRow& row, TTrack& track)
{
    track.BulletType = std::uint8_t(row.Integer("BULLETTYPE"));
    track.BulletAlign = std::uint8_t(row.Integer("BULLETALIGN"));
    track.BulletImage = row.Bytes("BULLETIMAGE");
    track.SpeakerIndex = row.Integer("SPEAKERINDEX");
    track.ImageRect = row.Rect("IMAGE");
    track.TextAlign = std::uint8_t(row.Integer("TEXTALIGN"));
    track.SingleLine = row.Integer("SINGLELINE") != 0;
    track.AutoSize = row.Integer("AUTOSIZE") != 0;
    track.ItemRect = row.Rect("ITEM");
    track.ItemStyle = row.Integer("ITEMSTYLE");
    track.WrongAlternatives = row.OptionalBytes("WRONGALTERNATIVES");
}

TTrack ReadTrack(const TRow& row)
{
    TTrack track = ReadSpokenLine(row);
    track.Image = row.Bytes("IMAGE");
    track.Delay = row.Integer("DELAY");
    track.BubbleType = row.Integer("BUBBLETYPE");
    track.BubblePosition = {row.Integer("BUBBLEX"), row.Integer("BUBBLEY")};
    if (row.Has("BULLETTYPE"))
        ReadExtendedColumns(row, track);
    return track;
}

} // namespace

TDialogInterface2::TDialogInterface2()
    : dialogTable_(std::make_unique<TATable>()), trackTable_(std::make_unique<TATable>()),
      timingTable_(std::make_unique<TATable>())
{}

TDialogInterface2::~TDialogInterface2()
{
    handlers_.ReportAttachedForms("TDialogInterface2");
}

void TDialogInterface2::Open(bool cacheAll)
{
    OpenCourseTable(*dialogTable_, "_DLG.ADB");
    OpenCourseTable(*trackTable_, "_TRK.ADB");
    OpenCourseTable(*timingTable_, "_TRA.ADB");
    browseList_.clear();
    if (cacheAll)
        CacheAllRows(browseList_, *dialogTable_, ReadInfo, dupError);
}

void TDialogInterface2::SelectDialog(int id, bool notify)
{
    if (!GoToKey(*dialogTable_, id))
        throw Exception(Format("Dialog %d not found!", id));
    // A dialogue to be played begins with its line 0; readers of other dialogues take whatever lines there are.
    if (!GoToKey(*trackTable_, id, 0))
        throw Exception(Format("Tracks for dialog %d not found!", id));

    const TRow row(*dialogTable_);
    TDialog dialog;
    dialog.ID = id;
    dialog.Language = ProjectInterface().GetCourseLanguage();
    dialog.Title = row.Text("TITLE");
    dialog.ContentFeatures = row.Bytes("CONTENTFEATURES");
    dialog.DefaultDelay = std::int16_t(row.OptionalInteger("DEFAULTDELAY"));
    if (row.Has("MODE")) {
        dialog.Mode = std::uint8_t(row.Integer("MODE"));
        dialog.ImageRect = row.Rect("IMAGE");
    }
    for (const TRow track(*trackTable_); track.BelongsTo(id); trackTable_->Next())
        dialog.Tracks.emplace_back(ReadTrack(track)).TimingPoints = ReadTimingPoints(id, track.Integer("ITEMINDEX"));

    current_ = std::move(dialog);
    if (notify)
        handlers_.Notify(TNotification::SelectedByUser(id));
}

std::vector<TTimingPoint> TDialogInterface2::ReadTimingPoints(int id, int itemIndex)
{
    std::vector<TTimingPoint> points;
    if (!timingTable_->Active())
        return points;
    timingTable_->FindNearest({id, itemIndex});
    for (const TRow row(*timingTable_); row.BelongsTo(id) && row.Integer("ITEMINDEX") == itemIndex;
         timingTable_->Next())
        points.push_back({row.Integer("AUDIOPOSITION"), row.Integer("TEXTPOSITION") / TextPositionsPerText});
    return points;
}

TDialogInfo TDialogInterface2::GetBrowseRecord(int id)
{
    const TDialogInfo* info = FindCachedRow(browseList_, *dialogTable_, id, ReadInfo);
    return info ? *info : TDialogInfo();
}

void TDialogInterface2::LoadTracks(int id, TTrackList& tracks)
{
    GoToFirstTrack(id);
    for (const TRow row(*trackTable_); row.BelongsTo(id); trackTable_->Next())
        tracks.push_back(ReadSpokenLine(row));
}

std::string TDialogInterface2::GetTrackImage(int id)
{
    GoToFirstTrack(id);
    return TRow(*trackTable_).Bytes("IMAGE");
}

void TDialogInterface2::GoToFirstTrack(int id)
{
    if (!GoToKey(*trackTable_, id))
        throw Exception(Format("Tracks for dialog %d not found!", id));
}
