// The microphone as the speech library's audio source. The main thread opens and closes the device; the one
// reader thread (of a pass or a calibration) takes samples, and a stop from it only marks the buffer to be
// dropped at its next start. Every block handed out is measured, and can be kept as a recording.
#pragma once

#include "hapi/Hapi.h"
#include "media/streams/WavStrm.h"
#include "platform/audio/WaveIn.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TMicAudioDriver
{
public:
    // Throws ERecognizer "TMicAudioDriver: ..." when the format is refused and raiseOnError is set.
    TMicAudioDriver(int sampleRate, int bitsPerSample, float bufferSeconds, bool raiseOnError);
    ~TMicAudioDriver();
    TMicAudioDriver(const TMicAudioDriver&) = delete;
    TMicAudioDriver& operator=(const TMicAudioDriver&) = delete;

    bool CanOpen() const;
    int SampleRate() const { return format_.SamplesPerSec; }
    int BitsPerSample() const { return format_.BitsPerSample; }

    // On the main thread it opens the device (twice raises); on the reader's it drops a buffer marked by a stop. On
    // any other thread, that of a stopped pass on its way out, neither touches the buffer.
    bool Start();
    void Stop();
    // While standing by, a stop on the main thread leaves the device running without recording, so that the next
    // start listens at once instead of waiting for the sound server to connect a new stream. For the moments when a
    // player has the sound card, on one that plays and records at once. Ending it closes a device it kept.
    void SetStandBy(bool on);
    // Waits until count samples are there or the driver stops; answers the samples delivered.
    int GetSamples(void* buffer, int count);
    // 0 when stopped, else -(buffered + 1).
    int NumSamples() const;
    // Capturing while open and not stopped, else NotCapturing.
    static constexpr int Capturing = -1;
    static constexpr int NotCapturing = 0;
    int IsCapturing() const;
    // The device could not be opened, or went away while open: nothing is heard until a start opens it again.
    bool IsOff() const;

    // Records everything heard from now on, whether a reader takes it or a stop drops it.
    void SetRecordWave(bool on) { recordWave_ = on; }
    void ResetRecording();
    // A copy of what was recorded, as a WAV stream.
    std::unique_ptr<TWAVStream> TakeRecording();
    // An empty in-memory WAV stream of the driver's format.
    std::unique_ptr<TWAVStream> NewWave() const;

    HapiSource CreateHapiSource();
    HapiCoder CreateHapiCoder();
    HapiCoder Coder() const { return coder_; }
    // Before the library closes.
    void DeleteHapiObjects();

    static float SignalLevelDb(const int16_t* samples, int count);
    // The level of the last block in dB, 0 when stopped.
    float Level() const { return level_; }

    std::atomic<int> StopCount = 0;
    // The one thread that takes samples, named by the main thread before it runs; none after a stop there.
    std::atomic<std::thread::id> ReaderThreadId;
    std::atomic<bool> Stopped = true;

    // On the reader's thread, after each block.
    std::function<void(float level)> OnLevel;
    // On the main thread: a device error of Start, once the driver is free for the handler to use.
    std::function<void(const QString& text)> OnDeviceError;

private:
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool IsReader() const { return std::this_thread::get_id() == ReaderThreadId.load(); }
    void RecordUnread();

    std::thread::id mainThread_;
    TWaveFormat format_;
    mutable std::mutex lock_;
    TWaveIn waveIn_;
    // Open as the recognizer sees it; the wave input may stay open beyond that while standing by.
    bool open_ = false;
    bool standBy_ = false;
    std::atomic<bool> resetPending_ = false;
    std::atomic<bool> off_ = false;
    uint64_t bytesRead_ = 0;
    std::atomic<bool> recordWave_ = false;
    std::string recording_;
    std::atomic<float> level_ = 0;
    int driverId_ = -1;
    HapiSource source_ = nullptr;
    HapiCoder coder_ = nullptr;
};

// The driver that the library's callbacks reach.
TMicAudioDriver* CurrentAudioDriver();
