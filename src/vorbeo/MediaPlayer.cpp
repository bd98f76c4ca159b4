#include "vorbeo/MediaPlayer.h"

#include <utility>

COggMediaPlayer::TLock::~TLock()
{
    const std::vector<PlayerState> announced = std::exchange(Player.announced_, {});
    Held.unlock();
    if (Player.host_.Notify)
        for (const PlayerState& state : announced)
            Player.host_.Notify(&state);
}

COggMediaPlayer::COggMediaPlayer(VorbeoHandle handle, const THostCallbacks& host, std::function<void()> close)
    : host_(host), close_(std::move(close)), state_{.Handle = handle}
{}

void COggMediaPlayer::Announce(NotifyEvent event)
{
    state_.Event = event;
    announced_.push_back(state_);
}

void COggMediaPlayer::SetState(PlayerStateCode state)
{
    state_.State = state;
    Announce(EventStateChanged);
    wakeClock_.notify_one();
}

void COggMediaPlayer::SetLoopState(LoopStateCode state)
{
    state_.LoopState = state;
    Announce(EventLoopState);
}

bool COggMediaPlayer::IsStarted() const
{
    return !stopping_ && (state_.State == StateReady || state_.State == StatePaused || state_.State == StatePlayback);
}

bool COggMediaPlayer::Open(const char* name, int audioOnlyChunk, bool scanLength)
{
    void* stream = host_.Open ? host_.Open(name, "rb") : nullptr;
    if (!stream)
        return false;
    auto decoder = std::make_unique<COggStreamDecoder>(host_, stream, audioOnlyChunk);
    if (!decoder->ParseHeaders())
        return true;
    const int length = scanLength ? decoder->ScanLength() : 0;

    const TLock lock(*this);
    decoder_ = std::move(decoder);
    buffers_ = decoder_->SizeBuffers();
    if (const TAudioDecoder* audio = decoder_->Audio())
        audio_ = audio->Config();
    if (const TVideoDecoder* video = decoder_->Video()) {
        presenter_.Config = video->Config();
        presenter_.Config.Length = length;
        rate_ = video->Rate();
        markers_ = TLoopMarkers::FromName(name, rate_);
    }
    Print("Stream %x parsed.\n", state_.Handle);
    SetState(StateParsing);
    return true;
}

VorbeoResult COggMediaPlayer::Prepare(bool autoplay, COggVideoPresenter::TPicture previous)
{
    {
        const TLock lock(*this);
        if (state_.State != StateParsing || stopping_ || clockThread_.joinable())
            return VorbeoRefused;
        presenter_.Prepare(std::move(previous));
        decoder_->Demuxer().SetReadChunk(buffers_.ReadChunk);
        if (const TAudioDecoder* audio = decoder_->Audio())
            OpenSound(*audio);
        clockThread_ = std::thread(&COggMediaPlayer::ClockThread, shared_from_this());
    }
    StartDecoding(autoplay, std::nullopt);
    return VorbeoOk;
}

// A host reads the buffer count to learn that the player goes on without sound.
void COggMediaPlayer::OpenSound(const TAudioDecoder& audio)
{
    waveOut_.Open(audio, buffers_, device_, HasVideo());
    if (!waveOut_.IsOpen())
        buffers_.AudioBuffers = 0;
}

VorbeoResult COggMediaPlayer::Play()
{
    const TLock lock(*this);
    if (!IsStarted())
        return VorbeoRefused;
    if (state_.State != StatePlayback) {
        waveOut_.Restart();
        SetState(StatePlayback);
    }
    return VorbeoOk;
}

VorbeoResult COggMediaPlayer::Pause()
{
    const TLock lock(*this);
    if (state_.State != StatePlayback || stopping_)
        return VorbeoRefused;
    waveOut_.Pause();
    SetState(StatePaused);
    return VorbeoOk;
}

VorbeoResult COggMediaPlayer::Stop()
{
    const VorbeoResult result = StopPlayback();
    const TLock lock(*this);
    loop_.reset();
    if (!presenter_.CanFadeOut())
        return result;
    presenter_.StartFadeOut();
    fadingOut_ = true;
    wakeClock_.notify_one();
    return VorbeoOk;
}

// A thread that ends the player itself cannot wait for itself, and need not: it holds a reference.
void COggMediaPlayer::Join(std::thread& thread)
{
    std::thread taken;
    {
        const TLock lock(*this);
        taken.swap(thread);
    }
    if (taken.get_id() == std::this_thread::get_id())
        taken.detach();
    else if (taken.joinable())
        taken.join();
}

// Of several threads that want to stop the player, only the first gets true.
bool COggMediaPlayer::HaltDecoding()
{
    bool isOwnEnd = false;
    {
        const TLock lock(*this);
        if (state_.State == StateNone || state_.State == StateStopped || stopping_)
            return false;
        stopping_ = true;
        isOwnEnd = decodeThread_.get_id() == std::this_thread::get_id();
        wakeDecoder_.notify_one();
    }
    if (!isOwnEnd)
        Join(decodeThread_);
    return true;
}

VorbeoResult COggMediaPlayer::StopPlayback()
{
    if (!HaltDecoding())
        return VorbeoRefused;
    waveOut_.Close();
    Print("Released: WaveOut\n");
    decoder_.reset();
    Print("Released: Ogg\n");

    const TLock lock(*this);
    run_.Ready.clear();
    spareFrames_.clear();
    Print("Released: Reserved memory\n");
    if (!destroyed_)
        SetState(StateStopped);
    return VorbeoOk;
}

void COggMediaPlayer::Destroy()
{
    StopPlayback();
    Join(decodeThread_);
    {
        const TLock lock(*this);
        destroyed_ = true;
        wakeClock_.notify_one();
    }
    Join(clockThread_);

    const TLock lock(*this);
    presenter_.SetWindow({});
    SetState(StateNone);
}

VorbeoResult COggMediaPlayer::SeekToFrame(int frame)
{
    bool wasPlaying = false;
    {
        const TLock lock(*this);
        // Without a way back to the start, the stream would go on from where it was read up to, as if that were the
        // frame sought.
        if (!IsStarted() || frame < 0 || !host_.Seek)
            return VorbeoRefused;
        // The decode thread cannot start its own successor while it is still inside the run that the seek ends.
        if (decodeThread_.get_id() == std::this_thread::get_id())
            return VorbeoRefused;
        wasPlaying = state_.State == StatePlayback;
    }
    if (!HaltDecoding())
        return VorbeoRefused;
    {
        const TLock lock(*this);
        waveOut_.Rewind(frame / rate_.PerSecond());
        loop_.reset();
        loopCache_.clear();
        state_.LoopState = LoopNone;
        state_.CurrentFrame = frame;
        stopping_ = false;
        SetState(StateParsing);
    }
    StartDecoding(wasPlaying, frame);
    return VorbeoOk;
}

VorbeoResult COggMediaPlayer::Redraw()
{
    const TLock lock(*this);
    const bool isAtRest = state_.State == StateReady || state_.State == StatePaused || state_.State == StateStopped;
    if (!isAtRest || !presenter_.HasPicture())
        return VorbeoRefused;
    presenter_.Present({}, true);
    return VorbeoOk;
}

PlayerState COggMediaPlayer::State()
{
    const TLock lock(*this);
    return state_;
}

AudioConfig COggMediaPlayer::GetAudioConfig()
{
    const TLock lock(*this);
    return audio_;
}

void COggMediaPlayer::SetVideoConfig(const VideoConfig& config)
{
    const TLock lock(*this);
    markers_.Present = markers_.Present && config.Loop;
    VideoConfig& own = presenter_.Config;
    own.HasVideo = own.HasVideo && config.HasVideo;
    own.ReservedFlag = config.ReservedFlag;
    own.ComposeAlpha = config.ComposeAlpha;
    own.DestX = config.DestX;
    own.DestY = config.DestY;
    own.DestWidth = config.DestWidth;
    own.DestHeight = config.DestHeight;
    own.Loop = markers_.Present;
}

void COggMediaPlayer::GetBufferConfig(BufferConfig& config)
{
    const TLock lock(*this);
    const int32_t alphaPages = config.AlphaPages;
    config = buffers_;
    config.AlphaPages = alphaPages;
}

void COggMediaPlayer::SetBufferConfig(const BufferConfig& config)
{
    const TLock lock(*this);
    const int32_t alphaPages = buffers_.AlphaPages;
    buffers_ = config;
    buffers_.AlphaPages = alphaPages;
}

VorbeoResult COggMediaPlayer::SetAudioPlaybackChannels(TChannelPair channels)
{
    const TLock lock(*this);
    if (channels.First < 0 || channels.First > channels.Second || channels.Second > audio_.Channels)
        return VorbeoRefused;
    channels_ = channels;
    return VorbeoOk;
}

void COggMediaPlayer::SetAudioDeviceID(int device)
{
    const TLock lock(*this);
    device_ = device;
}
