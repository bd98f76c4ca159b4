#include "speech/calibration/Mixer.h"

#include "base/stores/RegistryObject.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/PostedCall.h"

#include <QMetaObject>

#include <algorithm>

namespace {

constexpr auto NoiseLevelName = "NoiseLevel";
constexpr auto SpeechLevelName = "SpeechLevel";
constexpr int MaxShortName = 16;
constexpr auto PlaybackName = "Master Volume";
constexpr auto RecordName = "Recording";

// Halves go to the even value.
std::uint32_t ToValue(double fraction, std::uint32_t maximum)
{
    return std::uint32_t(Round64(maximum * std::clamp(fraction, 0.0, 1.0)));
}

QString DeviceName(const TMixerLineState& line)
{
    return QString::fromStdString(line.Description);
}

} // namespace

TVolumeControl::TVolumeControl(TAudioMixer& mixer, MixerLine line, TVolumeControlIndex index, const QString& shortName)
    : mixer_(mixer), line_(line), index_(index), shortName_(shortName.left(MaxShortName))
{
    Reread();
}

bool TVolumeControl::Reread()
{
    const auto state = mixer_.Line(line_);
    if (!state || state->Volumes.empty())
        return false;
    channels_ = state->Volumes.size() > 1 ? 2 : 1;
    left_ = state->Volumes[0];
    right_ = channels_ == 2 ? state->Volumes[1] : left_;
    return true;
}

double TVolumeControl::GetVolume(int channel) const
{
    switch (channel) {
    case 0:
        return double(left_) / maximum_;
    case 1:
        return double(right_) / maximum_;
    default:
        return 0;
    }
}

void TVolumeControl::SetVolume(int channel, double fraction)
{
    const std::uint32_t value = ToValue(fraction, maximum_);
    Write(channel == 0 ? value : left_, channel == 1 ? value : right_);
}

void TVolumeControl::SetVolumes(double left, double right)
{
    Write(ToValue(left, maximum_), ToValue(right, maximum_));
}

// A write that the desktop refuses leaves the values as they were.
void TVolumeControl::Write(std::uint32_t left, std::uint32_t right)
{
    if (channels_ == 1)
        right = left;
    if (mixer_.SetVolumes(line_, {left, right})) {
        left_ = left;
        right_ = right;
    }
}

TMixer::TMixer() = default;

TMixer::~TMixer()
{
    Close();
}

void TMixer::Open()
{
    if (Disabled)
        return;
    Close();
    // The server's thread reports; the controls change on the main thread only.
    const bool opened = mixer_.Open([this](MixerLine line) {
        QMetaObject::invokeMethod(this, PostedCall([this, line] { LineChanged(line); }), Qt::QueuedConnection);
    });
    if (!opened)
        return;
    if (const auto speaker = mixer_.Line(MixerLine::Playback)) {
        masterPlayback_ = std::make_unique<TVolumeControl>(mixer_, MixerLine::Playback,
                                                           TVolumeControlIndex::mciMasterPlayback, PlaybackName);
        MixerSpeakersName = DeviceName(*speaker);
    }
    if (const auto microphone = mixer_.Line(MixerLine::Record)) {
        masterRecord_ = std::make_unique<TVolumeControl>(mixer_, MixerLine::Record,
                                                         TVolumeControlIndex::mciMasterRecord, RecordName);
        MixerWaveInName = DeviceName(*microphone);
        SelectMicrophone();
    }
}

void TMixer::Close()
{
    mixer_.Close();
    masterPlayback_.reset();
    masterRecord_.reset();
    MixerSpeakersName.clear();
    MixerWaveInName.clear();
}

TVolumeControl* TMixer::GetVolumeControl(TVolumeControlIndex index) const
{
    switch (index) {
    case TVolumeControlIndex::mciMasterPlayback:
        return masterPlayback_.get();
    case TVolumeControlIndex::mciMasterRecord:
        return masterRecord_.get();
    default:
        return nullptr;
    }
}

bool TMixer::HasPlaybackMixer() const
{
    return !Disabled && masterPlayback_;
}

bool TMixer::HasRecordMixer() const
{
    return !Disabled && masterRecord_;
}

int TMixer::FindMicrophoneItem(const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].toUpper();
        if (name.contains("MIC") || name.contains("MIK"))
            return i;
    }
    return -1;
}

bool TMixer::SelectMicrophone()
{
    const auto microphone = mixer_.Line(MixerLine::Record);
    if (!microphone || microphone->Ports.empty())
        return false;
    QStringList names;
    for (const TMixerPort& port : microphone->Ports)
        names << QString::fromStdString(port.Name + " " + port.Description);
    const int found = FindMicrophoneItem(names);
    if (found < 0)
        return false;
    const std::string& port = microphone->Ports[found].Name;
    return port == microphone->ActivePort || mixer_.SetPort(MixerLine::Record, port);
}

// The controls follow the desktop's default devices, and so do the names shown with them.
void TMixer::LineChanged(MixerLine line)
{
    TVolumeControl* control = line == MixerLine::Playback ? masterPlayback_.get() : masterRecord_.get();
    if (!control)
        return;
    QString& name = line == MixerLine::Playback ? MixerSpeakersName : MixerWaveInName;
    const QString before = name;
    if (const auto state = mixer_.Line(line))
        name = DeviceName(*state);
    const double left = control->GetVolume(0), right = control->GetVolume(1);
    const bool reread = control->Reread();
    if ((name != before || (reread && (left != control->GetVolume(0) || right != control->GetVolume(1)))) && OnChange)
        OnChange(control->Index());
}

void TMixer::LoadSettings(const IRegistryObject& store)
{
    for (TVolumeControl* control : {masterPlayback_.get(), masterRecord_.get()}) {
        if (!control)
            continue;
        const int index = int(control->Index());
        const double left =
            store.ReadFloat(SectionName, Format("%s (L, %d)", control->ShortName(), index), control->GetVolume(0));
        const double right =
            store.ReadFloat(SectionName, Format("%s (R, %d)", control->ShortName(), index), control->GetVolume(1));
        if (left != control->GetVolume(0) || right != control->GetVolume(1))
            control->SetVolumes(left, right);
    }
    NoiseLevel = float(store.ReadFloat(SectionName, NoiseLevelName, NoiseLevel));
    SpeechLevel = float(store.ReadFloat(SectionName, SpeechLevelName, SpeechLevel));
}

void TMixer::SaveSettings(IRegistryObject& store) const
{
    for (const TVolumeControl* control : {masterPlayback_.get(), masterRecord_.get()}) {
        if (!control)
            continue;
        const int index = int(control->Index());
        store.WriteFloat(SectionName, Format("%s (L, %d)", control->ShortName(), index), control->GetVolume(0));
        store.WriteFloat(SectionName, Format("%s (R, %d)", control->ShortName(), index), control->GetVolume(1));
    }
    store.WriteFloat(SectionName, NoiseLevelName, NoiseLevel);
    store.WriteFloat(SectionName, SpeechLevelName, SpeechLevel);
}
