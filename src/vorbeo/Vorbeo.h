// The C interface of Vorbeo, which plays Ogg files: Theora video, Vorbis or Speex sound, and an optional alpha mask.
// The calling order is Init, then for each video Open, SetVideoWindow, Prepare, Play (once Ready) and Close.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Never 0, and never given out twice.
typedef uint32_t VorbeoHandle;

enum VorbeoResult
{
    VorbeoRefused = -1, // a bad argument, or the wrong state
    VorbeoOk = 0,
    VorbeoNoSuchPlayer = 3
};

enum PlayerStateCode
{
    StateNone,
    StateParsing,     // the headers have been read
    StateInitialized, // decoding has started
    StateReady,       // the buffers are full
    StatePaused,
    StatePlayback,
    StateStopped
};

enum LoopStateCode
{
    LoopNone,
    LoopCaching,
    LoopBackward,
    LoopForward
};

enum NotifyEvent
{
    EventStateChanged = 1,
    EventLoopState = 2,
    EventSecond = 4,
    EventAudioClosed = 5
};

#pragma pack(push, 1)

typedef struct GenericConfig
{
    uint8_t DebugConsole;
    uint8_t PrintMissingPages;
    uint8_t PrintSkippedFrames;
    uint8_t PrintAudioUnderruns;
    uint8_t PrintAlphaTime;
    uint8_t Overlay;
    uint8_t OverlayRunTime;
    uint8_t Reserved;
    uint8_t OverlayFrame;
    uint8_t OverlaySkips;
    uint8_t OverlayThreads;
    uint8_t OverlayKeyJump;
    uint8_t MarkReadyFrames;
    uint8_t FadeIn;     // from the previous player's last picture, or from the fade-in bitmap
    int32_t FadeLength; // frames
    uint8_t ReplacePrevious;
} GenericConfig;

typedef struct VideoConfig
{
    uint8_t HasVideo; // the host may clear it
    uint8_t HasAlpha;
    int32_t VideoSerial;
    int32_t AlphaSerial;
    int32_t Width;
    int32_t Height;
    int32_t BytesPerPixel;
    int32_t FramesPerSecond;
    int32_t FramePeriod; // ms
    int32_t Length;      // frames; known only after a length scan
    // The rest is the host's to set.
    uint8_t ReservedFlag;
    uint8_t ComposeAlpha;
    int32_t DestX;
    int32_t DestY;
    int32_t DestWidth;
    int32_t DestHeight;
    uint8_t Loop;
    uint8_t Reserved[8];
} VideoConfig;

typedef struct AudioConfig
{
    uint8_t HasAudio;
    int32_t Serial;
    int32_t SampleRate;
    int32_t BitRate;
    int32_t Channels;
} AudioConfig;

// The page counts and the frame size have no effect on playback.
typedef struct BufferConfig
{
    int32_t ReadChunk;
    int32_t VorbisPages;
    int32_t TheoraPages;
    int32_t AlphaPages; // not transferred
    int32_t AudioBufferSize;
    int32_t AudioBuffers;
    int32_t FrameSize;
    int32_t VideoFrames;
} BufferConfig;

typedef struct PlayerState
{
    VorbeoHandle Handle;
    int32_t Event; // NotifyEvent
    uint8_t Reserved;
    uint8_t Decoding;
    int32_t CurrentFrame;
    int32_t FramesDecoded;
    int32_t FramesSkipped;
    int32_t State;     // PlayerStateCode
    int32_t LoopState; // LoopStateCode
    int32_t AudioClosed;
} PlayerState;

#pragma pack(pop)

// A line of the debug overlay, to be written on black.
typedef struct VorbeoLabel
{
    int32_t Y;
    uint32_t Color; // 0x00BBGGRR
    char Text[24];
} VorbeoLabel;

// To be stretched to the destination. It is valid only during the call that delivers it.
typedef struct VorbeoPicture
{
    const uint32_t* Pixels; // 0xFFRRGGBB, top row first
    int32_t Width;
    int32_t Height;
    int32_t DestX;
    int32_t DestY;
    int32_t DestWidth;
    int32_t DestHeight;
    const VorbeoLabel* Labels;
    int32_t LabelCount;
    int32_t IsRedraw; // the host asked for it while painting, and needs no further paint
} VorbeoPicture;

// Where a player's pictures go. Both functions run on any thread, and must neither wait nor call the library.
typedef struct VorbeoWindow
{
    void* Context;
    void (*Present)(void* context, const VorbeoPicture* picture);
    void (*Release)(void* context); // optional; the player's last use of the context
} VorbeoWindow;

typedef void* (*VorbeoOpenFunc)(const char* name, const char* mode);
// Returns the number of bytes, whatever the element size.
typedef int32_t (*VorbeoReadFunc)(void* buffer, int32_t size, int32_t count, void* stream);
typedef int32_t (*VorbeoSeekFunc)(void* stream, int32_t offset, int32_t origin);
typedef int32_t (*VorbeoCloseFunc)(void* stream);
// Runs on any thread, also inside the host's own calls. It may ask for the state, but not stop, seek or close.
typedef int32_t (*VorbeoNotifyFunc)(const PlayerState* state);

#pragma GCC visibility push(default)

int32_t Vorbeo_Init(VorbeoOpenFunc open, VorbeoReadFunc read, VorbeoSeekFunc seek, VorbeoCloseFunc close,
                    VorbeoNotifyFunc notify);
// The name may hold loop markers in ms: "-[start,end]" or "-[end of sound,start,end]". A non-zero audioOnlyChunk plays
// the sound alone and reads that many bytes at a time. Returns 0 when the stream cannot be opened or ten are open.
VorbeoHandle Vorbeo_Open(const char* name, int32_t reserved, int32_t audioOnlyChunk, int32_t scanLength,
                         VorbeoHandle previous);
// While another player is being closed, returns 0 at once, and the player is closed right after that one.
int32_t Vorbeo_Close(VorbeoHandle handle);

// The record is copied. Null means no window.
int32_t Vorbeo_SetVideoWindow(VorbeoHandle handle, const VorbeoWindow* window);
// These take the video's size, bottom row first: the background in its pixel size, the others in 32 bits.
int32_t Vorbeo_SetAlphaBackground(VorbeoHandle handle, const void* pixels);
int32_t Vorbeo_SetFadeInBitmap(VorbeoHandle handle, const void* pixels);
int32_t Vorbeo_SetFadeOutBitmap(VorbeoHandle handle, const void* pixels);

int32_t Vorbeo_GetGenericConfig(GenericConfig* config);
int32_t Vorbeo_SetGenericConfig(const GenericConfig* config);
int32_t Vorbeo_GetVideoConfig(VorbeoHandle handle, VideoConfig* config);
int32_t Vorbeo_SetVideoConfig(VorbeoHandle handle, const VideoConfig* config);
int32_t Vorbeo_GetAudioConfig(VorbeoHandle handle, AudioConfig* config);
int32_t Vorbeo_GetBufferConfig(VorbeoHandle handle, BufferConfig* config);
int32_t Vorbeo_SetBufferConfig(VorbeoHandle handle, const BufferConfig* config);
int32_t Vorbeo_SetAudioPlaybackChannels(VorbeoHandle handle, int32_t first, int32_t second);
int32_t Vorbeo_SetAudioDeviceID(VorbeoHandle handle, int32_t device);

// Closes the player that was prepared before, or named at Open, unless a close has come in between.
int32_t Vorbeo_Prepare(VorbeoHandle handle, int32_t autoplay);
int32_t Vorbeo_Play(VorbeoHandle handle);
int32_t Vorbeo_Pause(VorbeoHandle handle);
// With a fade-out bitmap, the picture fades into it and the player then closes itself.
int32_t Vorbeo_Stop(VorbeoHandle handle);
// Refused without a seek callback, since the stream must be read again from its start.
int32_t Vorbeo_SeekToFrame(VorbeoHandle handle, int32_t frame);
int32_t Vorbeo_GetState(VorbeoHandle handle, PlayerState* state);
int32_t Vorbeo_RedrawLastFrame(VorbeoHandle handle);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif
