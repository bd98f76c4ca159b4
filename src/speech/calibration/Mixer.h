// The volumes that the calibration windows set: the desktop's speaker and microphone, through its sound server. It
// also keeps the noise and speech levels of the last calibration, and stores all of them in the learner's settings.
// A control that the desktop does not offer, such as a separate course volume or an automatic gain, stays absent.
#pragma once

#include "platform/audio/Mixer.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IRegistryObject;

enum class TVolumeControlIndex
{
    mciAGC = 0,
    mciMasterPlayback = 1,
    mciWaveOut = 2,
    mciMasterRecord = 3,
    mciMicrophone = 4
};

// One volume fader, with one or two channels.
class TVolumeControl
{
public:
    TVolumeControl(TAudioMixer& mixer, MixerLine line, TVolumeControlIndex index, const QString& shortName);

    TVolumeControlIndex Index() const { return index_; }
    const QString& ShortName() const { return shortName_; }
    int Channels() const { return channels_; }
    // 0 for the left channel, 1 for the right; from 0 to 1, and 0 for any other channel.
    double GetVolume(int channel) const;
    void SetVolume(int channel, double fraction);
    void SetVolumes(double left, double right);
    // False when the device has gone.
    bool Reread();

private:
    void Write(std::uint32_t left, std::uint32_t right);

    TAudioMixer& mixer_;
    MixerLine line_;
    TVolumeControlIndex index_;
    QString shortName_;
    int channels_ = 1;
    std::uint32_t left_ = 0;
    std::uint32_t right_ = 0;
    std::uint32_t maximum_ = TAudioMixer::FullVolume;
};

class TMixer : public QObject
{
public:
    TMixer();
    ~TMixer() override;

    // Nothing when disabled. Otherwise finds the default speaker and microphone, and selects the microphone's input.
    void Open();
    void Close();
    // Null for the automatic gain, and for any control the desktop does not have.
    TVolumeControl* GetVolumeControl(TVolumeControlIndex index) const;
    bool HasPlaybackMixer() const;
    bool HasRecordMixer() const;
    // The first port whose upper-cased name holds "MIC" or "MIK", or -1.
    static int FindMicrophoneItem(const QStringList& names);
    bool SelectMicrophone();

    // Each volume as fractions under "<short name> (L, <index>)" and "(R, ...)", then the two levels.
    void LoadSettings(const IRegistryObject& store);
    void SaveSettings(IRegistryObject& store) const;

    // What the recognizer reports as the speech level of a calibration that heard no speech.
    static constexpr float NoSpeechLevel = -1;

    bool Disabled = false;
    QString SectionName;
    float NoiseLevel = 0;
    float SpeechLevel = 0;
    QString MixerSpeakersName;
    QString MixerWaveInName;
    // A volume or a default device was changed elsewhere, on the main thread.
    std::function<void(TVolumeControlIndex index)> OnChange;

private:
    void LineChanged(MixerLine line);

    TAudioMixer mixer_;
    std::unique_ptr<TVolumeControl> masterPlayback_;
    std::unique_ptr<TVolumeControl> masterRecord_;
};
