// A private PulseAudio server: a test hears what is played on its speaker and speaks into its microphone.
// While it lives it is the sound device of this process and of the programs that the test starts.
#pragma once

#include "support/common/Process.h"
#include "support/sound/Signals.h"

class TSoundServer
{
public:
    // Sound in the format of the speaker and the microphone passes unchanged; any other is converted.
    explicit TSoundServer(int samplesPerSec = 22050, int channels = 1);
    ~TSoundServer();

    // Everything played since the server started or Forget was called, silence included.
    // Waits until all that has been played so far has arrived.
    TSamples Heard();
    void Forget();
    // Everything played into the microphone since the server started, silence included, as far as it has arrived;
    // as it was before the microphone's volume.
    TSamples Said() const;

    // These return at once. Speech that is still going on is cut off.
    void Speak(const TSamples& samples);
    void SpeakFile(const QString& wavPath);
    bool IsSpeaking();
    // How many streams record from the microphone: open devices, whether they keep what they hear or not.
    int MicrophoneStreams() const;
    // How many streams play to the speaker, silent ones included.
    int SpeakerStreams() const;

    // As if the devices were unplugged.
    void Kill();

private:
    TWaveFormat format_;
    QByteArray previousServer_;
    TTempFolder folder_;
    std::optional<TChildProcess> server_;
    std::optional<TChildProcess> listener_;
    std::optional<TChildProcess> microphone_;
    std::optional<TChildProcess> speaker_;
    size_t forgotten_ = 0;
};
