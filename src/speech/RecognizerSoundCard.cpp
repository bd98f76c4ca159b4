// Sharing the one sound card with the players.
#include "speech/Recognizer.h"

#include "base/DebugIF.h"
#include "media/players/AudioPlay.h"
#include "media/players/Respeed32.h"
#include "media/players/SndPlay.h"
#include "speech/Engine.h"
#include "speech/MicDriver.h"

void TRecognizer::HookAudioPlayers(TRecognizerPlayers players)
{
    const auto hook = [this](TSoundCardUser* player, bool install) {
        if (!player)
            return;
        player->OnAcquireSoundCard =
            install ? TSoundCardUser::THook([this](TSoundCardUser& sender) { AcquireSoundCard(&sender); })
                    : TSoundCardUser::THook();
        player->OnReleaseSoundCard =
            install ? TSoundCardUser::THook([this](TSoundCardUser& sender) { ReleaseSoundCard(&sender); })
                    : TSoundCardUser::THook();
    };
    const auto all = [](const TRecognizerPlayers& set) {
        std::vector<TSoundCardUser*> list{set.SndSyncPlayer, set.SndAsyncPlayer, set.SlowPlayer, set.AudioPlayer};
        list.insert(list.end(), set.Others.begin(), set.Others.end());
        return list;
    };
    for (TSoundCardUser* player : all(players_))
        hook(player, false);
    players_ = std::move(players);
    for (TSoundCardUser* player : all(players_))
        hook(player, true);
}

SoundCardUser TRecognizer::GetSoundCardUser(const TSoundCardUser* player) const
{
    if (!player)
        return SoundCardUser::Recognizer;
    if (dynamic_cast<const TSndSyncPlayer*>(player))
        return SoundCardUser::ShortSound;
    if (dynamic_cast<const TSlowPlayer*>(player))
        return SoundCardUser::SlowPlayer;
    if (dynamic_cast<const TAudioPlayer*>(player))
        return SoundCardUser::AudioPlayer;
    return SoundCardUser::None;
}

void TRecognizer::AcquireSoundCard(const TSoundCardUser* player)
{
    TakeSoundCard(GetSoundCardUser(player));
}

void TRecognizer::ReleaseSoundCard(const TSoundCardUser* player)
{
    GiveBackSoundCard(GetSoundCardUser(player));
}

void TRecognizer::TakeSoundCard(SoundCardUser user)
{
    const bool duplex = IsFullDuplex();
    if (duplex && user == SoundCardUser::Recognizer)
        return;
    switch (soundCardUser_) {
    case SoundCardUser::None:
        if (duplex && engine_)
            engine_->SetRecognitionPriority(false);
        break;
    case SoundCardUser::ShortSound:
        if (user != SoundCardUser::ShortSound)
            StopWave();
        break;
    case SoundCardUser::SlowPlayer:
        if (players_.SlowPlayer && user != SoundCardUser::SlowPlayer)
            players_.SlowPlayer->Close();
        break;
    case SoundCardUser::Recognizer:
        if (duplex)
            ShowRecognizerMessage("Duplex error - sound card can't be owned by recognizer in this mode");
        if (user != SoundCardUser::Recognizer && engine_ && initialized_) {
            restartPending_ = true;
            // Where the card plays and records at once, the microphone stands by unheard while the player has
            // it, so that listening starts again the moment the restart comes.
            driver_->SetStandBy(fullDuplexFound_);
            engine_->RecognizerStopRecognizing(false);
        }
        break;
    case SoundCardUser::AudioPlayer:
        if (players_.AudioPlayer && user != SoundCardUser::AudioPlayer)
            players_.AudioPlayer->Stop(true);
        break;
    }
    soundCardUser_ = user;
    restartTimer_.stop();
    if (duplex && user != SoundCardUser::None && engine_)
        engine_->SetRecognitionPriority(true);
}

void TRecognizer::GiveBackSoundCard(SoundCardUser user)
{
    if (user != soundCardUser_)
        return;
    soundCardUser_ = SoundCardUser::None;
    if (restartPending_)
        restartTimer_.start();
}

void TRecognizer::OnRestartTimer()
{
    if (!restartPending_) {
        restartTimer_.stop();
        return;
    }
    if (calibrating_ || (!IsFullDuplex() && soundCardUser_ != SoundCardUser::None))
        return;
    restartTimer_.stop();
    restartPending_ = false;
    if (enabled_ && active_ && initialized_) {
        TracePoint("TRecognizer.OnRestartTimer #1");
        engine_->RecognizerStartRecognizing(*driver_, true);
        TracePoint("TRecognizer.OnRestartTimer #2");
        if (!IsFullDuplex())
            soundCardUser_ = SoundCardUser::Recognizer;
    }
    if (driver_)
        driver_->SetStandBy(false);
}

void TRecognizer::SetFullDuplex(bool on)
{
    if (!initialized_ || on == fullDuplexOn_ || !fullDuplexFound_)
        return;
    if (on) {
        fullDuplexOn_ = true;
        restartPending_ = false;
        restartTimer_.stop();
        if (engine_->RecognizerIsRunning())
            soundCardUser_ = SoundCardUser::None;
        else if (startRequested_)
            Start(true);
    } else {
        if (soundCardUser_ == SoundCardUser::None) {
            soundCardUser_ = SoundCardUser::Recognizer;
        } else if (soundCardUser_ != SoundCardUser::Recognizer) {
            engine_->RecognizerStopRecognizing(false);
            restartPending_ = true;
        }
        fullDuplexOn_ = false;
    }
}
