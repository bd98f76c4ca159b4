// The decode thread of a player.
#include "vorbeo/MediaPlayer.h"

#include <utility>

using namespace std::chrono_literals;

void COggMediaPlayer::StartDecoding(bool autoplay, std::optional<int> seekFrame)
{
    // The host hears of this state before the thread can announce the next.
    {
        const TLock lock(*this);
        // A host may have stopped or closed the player in the notice of the seek that led here.
        if (stopping_ || destroyed_)
            return;
        run_ = {.Autoplay = autoplay};
        pacer_ = TFramePacer(rate_);
        SetState(StateInitialized);
    }
    const TLock lock(*this);
    if (stopping_)
        return;
    decodeThread_ = std::thread(&COggMediaPlayer::DecodeThread, shared_from_this(), seekFrame);
    state_.Decoding = 1;
}

void COggMediaPlayer::DecodeThread(std::optional<int> seekFrame)
{
    try {
        if (seekFrame)
            SkipTo(*seekFrame);
        while (DecodePass()) {
        }
    } catch (const std::exception& error) {
        PrintError("%s\n", error.what());
    }
    {
        const TLock lock(*this);
        state_.Decoding = 0;
    }
    StopPlayback();
    Print("Exit Thread: OggDecode\n");
}

void COggMediaPlayer::SkipTo(int frame)
{
    decoder_->Demuxer().Rewind();
    if (TAudioDecoder* audio = decoder_->Audio())
        audio->Restart();
    if (TVideoDecoder* video = decoder_->Video(); video && !video->SkipTo(frame)) {
        const TLock lock(*this);
        presenter_.Config.HasVideo = 0;
    }
}

// Does one piece of work for the sound and one for the pictures, or waits a moment. False when the thread is to end.
bool COggMediaPlayer::DecodePass()
{
    constexpr int MostFramesAhead = 64;
    TVideoDecoder* video = nullptr;
    TAudioDecoder* audio = nullptr;
    TChannelPair channels;
    std::optional<TPixels> freeFrame;
    bool toKeyFrame = false;
    {
        const TLock lock(*this);
        // A host that stopped or closed the player in a notice on this thread has let the decoder go.
        if (stopping_ || HasEnded())
            return false;
        video = decoder_->Video();
        audio = decoder_->Audio();
        channels = channels_;
        toKeyFrame = run_.KeyJumpRequested;
        if (video && !HasVideo())
            video->SwitchOff();
        if (HasVideo() && !run_.VideoEnded &&
            std::ssize(run_.Ready) < std::clamp(int(buffers_.VideoFrames), 1, MostFramesAhead)) {
            spareFrames_.resize(std::max<size_t>(spareFrames_.size(), 1));
            freeFrame = std::move(spareFrames_.back());
            spareFrames_.pop_back();
        }
    }

    const bool filledAudio = audio && waveOut_.Fill(*audio, channels);
    if (freeFrame)
        DecodeFrame(*video, toKeyFrame, std::move(*freeFrame));
    else if (!filledAudio)
        BecomeReadyOrWait();
    return true;
}

void COggMediaPlayer::DecodeFrame(TVideoDecoder& video, bool toKeyFrame, TPixels pixels)
{
    const bool decoded = toKeyFrame ? video.DecodeNextKeyFrame() : video.DecodeNext();
    const auto start = std::chrono::steady_clock::now();
    if (decoded)
        video.Convert(pixels);
    else if (Options().PrintMissingPages)
        Print("No Theora page accessible!\n");

    const TLock lock(*this);
    if (presenter_.Config.HasAlpha && Options().PrintAlphaTime)
        Print("%d ", int((std::chrono::steady_clock::now() - start) / 1ms));
    run_.VideoEnded = !decoded;
    run_.LastDecoded = video.FrameNumber();
    if (toKeyFrame)
        run_.KeyJumpRequested = false;
    if (decoded && !std::exchange(run_.DropNext, false)) {
        run_.Ready.push_back(std::move(pixels));
        ++state_.FramesDecoded;
    }
}

// Having nothing to do means that all buffers are full, or hold all that there is.
void COggMediaPlayer::BecomeReadyOrWait()
{
    bool autoplay = false;
    {
        TLock lock(*this);
        if (stopping_)
            return;
        if (state_.State != StateInitialized) {
            wakeDecoder_.wait_for(lock.Held, 1ms);
            return;
        }
        autoplay = run_.Autoplay;
        if (!autoplay && presenter_.Config.HasAlpha && !presenter_.IsFading() && !run_.Ready.empty())
            presenter_.Compose(run_.Ready.front());
        SetState(StateReady);
    }
    if (autoplay)
        Play();
}

// The cached loop runs without decoding.
bool COggMediaPlayer::HasEnded() const
{
    if (state_.LoopState > LoopCaching)
        return true;
    const bool picturesAreOver = !HasVideo() || (run_.VideoEnded && run_.Ready.empty() && state_.LoopState == LoopNone);
    return state_.State == StatePlayback && picturesAreOver && waveOut_.HasEnded();
}
