#include "SyncBench.h"

#include "media/video/AviPlayback.h"
#include "report/Report.h"
#include "support/sound/SoundServer.h"
#include "support/video/Clips.h"
#include "vorbeo/MediaManager.h"

#include <semaphore>

namespace {

constexpr int FlashAtMs = 4000;
constexpr int SamplesPerSec = 22050;
constexpr double LimitSeconds = 0.08;

// Lets its waiter go at the first white picture.
struct TFlashWatch
{
    void Look(std::uint32_t pixel)
    {
        if ((pixel & 0xFF) > 128)
            Seen.release();
    }

    std::counting_semaphore<> Seen{0};
};

void PlayOggToFlash(const TClip& clip)
{
    const TTempFolder folder;
    TFlashWatch watch;
    COggMediaManager manager;
    manager.Init(FileCallbacks());
    const VorbeoHandle handle = manager.Open(qPrintable(folder.Write("clip.ogg", OggClip(clip))), 0, false, 0);
    manager.Find(handle)->WithPresenter([&](COggVideoPresenter& presenter) {
        presenter.SetWindow({&watch, [](void* context, const VorbeoPicture* picture) {
                                 static_cast<TFlashWatch*>(context)->Look(picture->Pixels[0]);
                             }});
    });
    manager.Prepare(handle, true);
    watch.Seen.acquire();
    manager.Close(handle);
}

void PlayAviToFlash(const TClip& clip)
{
    TFlashWatch watch;
    TAviPlayback playback(std::make_unique<TMemoryStream>(AviClip(clip)));
    playback.Start([&](const QImage& frame) { watch.Look(frame.pixel(0, 0)); }, [] {});
    watch.Seen.acquire();
}

} // namespace

THostCallbacks FileCallbacks()
{
    return {.Open = [](const char* name, const char* mode) -> void* { return fopen(name, mode); },
            .Read = [](void* buffer, int, int count,
                       void* file) { return int(fread(buffer, 1, count, static_cast<FILE*>(file))); },
            .Close = [](void* file) { return fclose(static_cast<FILE*>(file)); }};
}

// A tone sounds from the start and playback is cut at the flash, so the tone's length tells where the sound was.
void ReportLipSync()
{
    TSoundServer server(SamplesPerSec);
    for (const auto& [kind, play] : {std::pair{"Ogg", &PlayOggToFlash}, {"AVI", &PlayAviToFlash}}) {
        for (const int rate : {15, 25, 30}) {
            server.Forget();
            play({.Picture = QString("color=black:s=320x240:r=%1,negate=enable='gte(n,%2)'")
                                 .arg(rate)
                                 .arg(rate * FlashAtMs / 1000),
                  .Seconds = 6});
            const double heard = double(WithoutSilence(server.Heard()).size()) / SamplesPerSec;
            ReportAtMost(std::string(kind) + ": picture against sound at " + std::to_string(rate) + " frames a second",
                         std::abs(heard - FlashAtMs / 1000.0), 1, LimitSeconds);
        }
    }
}
