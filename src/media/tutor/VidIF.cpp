#include "media/tutor/VidIF.h"

#include "base/program/CourseSettings.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/MediaID.h"
#include "coursedata/course/MediaNames.h"
#include "media/players/AudioPlay.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

QString VideoPath(const QString& fileName)
{
    return BuildMediaFileName(fileName, Settings().OggVideos ? ".OGG" : ".AVI");
}

bool IsSoundFile(const QString& path)
{
    const QString extension = ExtractFileExt(path);
    return SameText(extension, ".MP3") || SameText(extension, ".WAV");
}

// Gaps in a course are the author's business, so a published course passes over them in silence.
void ReportGap(const QString& text)
{
    if (!Baggage().Tagged)
        ShowMessage(text);
}

TVideoKeying OldStyleKeying()
{
    const auto key = [](TColor color, TColor tolerance) { return color | tolerance << 24; };
    return {.FrameColors = {key(0xE7F3F9, 40), key(0xB5C1C7, 16), key(0xAAB6BC, 16), key(0x9AA5AE, 16)},
            .SmoothKeyEdges = true,
            .BackgroundName = "VIDBKGND.JPG",
            .PlaceholderSize = 80,
            .PlaceholderColor = clSilver};
}

} // namespace

void TVideoInterface::SetVideoPlayers(IVideoPlayer* aviPlayer, IVideoPlayer* oggPlayer)
{
    aviPlayer_ = aviPlayer;
    oggPlayer_ = oggPlayer;
}

std::vector<IVideoPlayer*> TVideoInterface::VideoPlayers() const
{
    std::vector players{aviPlayer_, oggPlayer_};
    std::erase(players, nullptr);
    return players;
}

void TVideoInterface::Open()
{
    table_.Close();
    table_.SetTableName("_VM.ADB");
    table_.Open();
}

std::optional<TVideoInterface::TEntry> TVideoInterface::GetEntry(const std::string& name)
{
    if (!table_.Active() || !table_.FindKey({name}))
        return std::nullopt;
    const TAField* transcription = table_.FindField("TRANSCRIPTION");
    return TEntry{table_.FieldByName("FILECOURSE").GetAsString(), table_.FieldByName("FILETRANSLATION").GetAsString(),
                  transcription ? transcription->GetAsInteger() : 0};
}

bool TVideoInterface::HasCourseVideo()
{
    if (!table_.Active())
        return false;
    const TAField& file = table_.FieldByName("FILECOURSE");
    for (table_.First(); !table_.IsEof(); table_.Next())
        if (const std::string name = file.GetAsString(); !name.empty())
            return Baggage().FileExists(VideoPath(AnsiToWide(name)));
    return false;
}

bool TVideoInterface::Play(const TMediaIDList& media, IVideoDisplay* display, bool translated,
                           const TMediaCallback& onDone)
{
    const bool started = PlayEntry(media, display, translated, onDone);
    if (!started && onDone)
        onDone(MediaEnd::Skipped);
    return started;
}

bool TVideoInterface::PlayEntry(const TMediaIDList& media, IVideoDisplay* display, bool translated,
                                const TMediaCallback& onDone)
{
    if (media.Items.empty() || media.Items.front().Name.empty())
        return false;
    const TMediaID& reference = media.Items.front();
    const auto entry = GetEntry(reference.Name);
    if (!entry) {
        ReportGap(Format("Entry %s not found.", reference.Name));
        return false;
    }
    const std::string& file = translated ? entry->FileTranslation : entry->FileCourse;
    if (file.empty()) {
        ReportGap(Format("Entry %s is empty.", reference.Name));
        return false;
    }
    return PlayFile(AnsiToWide(file), reference.Start, reference.End, entry->Transcription, display, onDone);
}

bool TVideoInterface::PlayFile(const QString& fileName, int start, int end, int transcription, IVideoDisplay* display,
                               TMediaCallback onDone)
{
    onDone_ = nullptr;
    const QString path = ChooseAudioVariant(VideoPath(fileName));
    if (!Baggage().FileExists(path)) {
        ReportGap(Format("%s is missing!", ExtractFileName(path)));
        return false;
    }

    if (IsSoundFile(path))
        PlayAudio(path, start, end);
    else if (IVideoPlayer* player = Settings().OggVideos ? oggPlayer_ : aviPlayer_)
        PlayVideo(*player, path, display);
    else
        return false;

    // Only now, so that a player that throws leaves nothing behind.
    onDone_ = std::move(onDone);
    HideTranscription();
    if (transcription != 0 && display) {
        transcriptionDisplay_ = display->WeakHandle();
        display->ShowTranscription(transcription);
    }
    return true;
}

void TVideoInterface::PlayAudio(const QString& path, int start, int end)
{
    const auto stream = std::make_shared<TBufferedWAVStream>();
    stream->StreamModes = {smReadAhead, smCacheAfterRead};
    stream->SetFileName(path);
    if (start != 0 || end != 0) {
        stream->SetStartPos(start);
        stream->SetEndPos(end != 0 ? end : stream->Length());
    }

    TAudioPlayer& player = GetAudioPlayer();
    player.OnEnd = EndHandler();
    player.AcquireSoundCard();
    player.Play(stream);
}

void TVideoInterface::PlayVideo(IVideoPlayer& player, const QString& path, IVideoDisplay* display)
{
    TVideoItem item{path, display ? display->VideoWindow() : nullptr};
    item.Background = display ? display->VideoBackground() : nullptr;
    if (!Settings().OggVideos) {
        item.StreamModes = smReadAhead;
        if (Settings().OldStyleVideos)
            item.Keying = OldStyleKeying();
    }
    player.OnEnd = EndHandler();
    player.PlayItem(item);
}

TPlayerEvent TVideoInterface::EndHandler() const
{
    return [handle = std::weak_ptr(self_)] {
        if (const auto self = handle.lock())
            self->MediaDone();
    };
}

void TVideoInterface::MediaDone()
{
    HideTranscription();
    if (const TMediaCallback onDone = std::exchange(onDone_, nullptr))
        onDone(MediaEnd::Played);
}

void TVideoInterface::HideTranscription()
{
    if (const auto display = std::exchange(transcriptionDisplay_, {}).lock())
        display->HideTranscription();
}

bool TVideoInterface::IsPlaying() const
{
    return GetAudioPlayer().IsPlaying() || std::ranges::any_of(VideoPlayers(), &IVideoPlayer::Playing);
}

void TVideoInterface::StopCurrent()
{
    HideTranscription();
    for (IVideoPlayer* player : VideoPlayers()) {
        if (player->Playing()) {
            player->SuppressEndEvent();
            player->Stop(true);
        }
    }
}

void TVideoInterface::StopAll(bool wait)
{
    HideTranscription();
    GetAudioPlayer().Stop(true);
    if (aviPlayer_)
        aviPlayer_->Stop(wait);
    for (IVideoPlayer* player : VideoPlayers())
        player->Close();
}

void TVideoInterface::DetachPlayers()
{
    for (IVideoPlayer* player : VideoPlayers())
        player->OnEnd = nullptr;
}

void TVideoInterface::ReleaseOggVideo()
{
    if (oggPlayer_)
        oggPlayer_->CloseHandle();
}
