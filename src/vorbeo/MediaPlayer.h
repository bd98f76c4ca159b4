// One stream behind one handle. A decode thread keeps frames and sound buffers ready; a clock thread shows the frames,
// the loop or the fade-out. One lock guards the state, and the host is notified only after it has been let go.
#pragma once

#include "vorbeo/OggWaveOut.h"
#include "vorbeo/Presenter.h"
#include "vorbeo/StreamDecoder.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class COggMediaPlayer : public std::enable_shared_from_this<COggMediaPlayer>
{
public:
    // `close` removes the player from its manager, at the end of a fade-out.
    COggMediaPlayer(VorbeoHandle handle, const THostCallbacks& host, std::function<void()> close);

    // False when the host cannot open the stream. With damaged headers the state stays None.
    bool Open(const char* name, int audioOnlyChunk, bool scanLength);
    // Ends both threads, which keep the player alive until then.
    void Destroy();

    VorbeoResult Prepare(bool autoplay, COggVideoPresenter::TPicture previous);
    VorbeoResult Play();
    VorbeoResult Pause();
    VorbeoResult Stop();
    // Ends decoding and sound, and closes the stream. A cached loop goes on.
    VorbeoResult StopPlayback();
    VorbeoResult SeekToFrame(int frame);
    VorbeoResult Redraw();

    PlayerState State();
    AudioConfig GetAudioConfig();
    void SetVideoConfig(const VideoConfig& config);
    void GetBufferConfig(BufferConfig& config);
    void SetBufferConfig(const BufferConfig& config);
    VorbeoResult SetAudioPlaybackChannels(TChannelPair channels);
    void SetAudioDeviceID(int device);

    template <class Action>
    auto WithPresenter(Action action)
    {
        const TLock lock(*this);
        return std::invoke(action, presenter_);
    }

private:
    // Holds the lock, and afterwards delivers what was announced under it.
    struct TLock
    {
        explicit TLock(COggMediaPlayer& player) : Player(player), Held(player.mutex_) {}
        ~TLock();

        COggMediaPlayer& Player;
        std::unique_lock<std::mutex> Held;
    };

    // What starts afresh with each run of the decode thread.
    struct TRun
    {
        std::deque<TPixels> Ready;
        int64_t LastDecoded = -1;
        int MillisecondsTicked = 0;
        bool Autoplay = false;
        bool VideoEnded = false;
        bool Skipping = false;
        bool DropNext = false;
        bool KeyJumpRequested = false;
    };

    // From here on the lock is held, but for the functions that start or join a thread or are the steps of one.
    void Announce(NotifyEvent event);
    void SetState(PlayerStateCode state);
    void SetLoopState(LoopStateCode state);
    bool IsStarted() const;
    void OpenSound(const TAudioDecoder& audio);
    bool HasVideo() const { return presenter_.Config.HasVideo; }
    void Join(std::thread& thread);
    bool HaltDecoding();

    // PlayerDecoding.cpp
    void StartDecoding(bool autoplay, std::optional<int> seekFrame);
    void DecodeThread(std::optional<int> seekFrame);
    void SkipTo(int frame);
    bool DecodePass();
    void DecodeFrame(TVideoDecoder& video, bool toKeyFrame, TPixels pixels);
    void BecomeReadyOrWait();
    bool HasEnded() const;

    // PlayerClock.cpp
    void ClockThread();
    bool NeedsClock() const;
    bool Tick();
    void FrameClock();
    void FollowAudio();
    void PassMarkers();
    void CloseAudioEarly();
    void ShowNextFrame();
    void SkipFrame();
    void StartLoopWhenCached();
    void LoopClock(TLoopMotion& loop);
    bool FadeOutClock();
    void Present();

    const THostCallbacks host_;
    const std::function<void()> close_;
    // The decode thread uses it without the lock; nobody else touches it until that has ended.
    std::unique_ptr<COggStreamDecoder> decoder_;
    COggWaveOut waveOut_;

    std::mutex mutex_;
    std::condition_variable wakeDecoder_;
    std::condition_variable wakeClock_;
    std::thread decodeThread_;
    std::thread clockThread_;
    PlayerState state_;
    std::vector<PlayerState> announced_;
    COggVideoPresenter presenter_;
    AudioConfig audio_{};
    BufferConfig buffers_{.ReadChunk = TDemuxer::DefaultReadChunk};
    TChannelPair channels_;
    int device_ = DefaultWaveDevice;
    TFrameRate rate_;
    TFramePacer pacer_;
    TRun run_;
    std::vector<TPixels> spareFrames_;
    TLoopMarkers markers_;
    std::vector<TPixels> loopCache_;
    std::optional<TLoopMotion> loop_;
    bool stopping_ = false;
    bool fadingOut_ = false;
    bool destroyed_ = false;
};
