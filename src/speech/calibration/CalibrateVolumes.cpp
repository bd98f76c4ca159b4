// The mixer behind the calibration window and the sliders that show its volume controls: a slider moved sets both
// channels of its control, and a volume changed elsewhere moves its slider.
#include "speech/calibration/CalibrateForm.h"

#include "base/program/CourseSettings.h"
#include "platform/core/Format.h"
#include "speech/calibration/CalibrateControls.h"

#include <QLabel>

#include <algorithm>
#include <cstdlib>

using namespace calibration;

namespace {

constexpr int SliderStep = 5;
constexpr int SliderTicks = 20;

} // namespace

void TMixerCalibrateFormBase::InitializeMixer()
{
    mixer_->Disabled = Settings().DontUseMixer;
    mixer_->SectionName = SectionName;
    mixer_->OnChange = [this](TVolumeControlIndex index) {
        ShowDeviceNames();
        UpdateControl(index);
    };
    mixer_->Open();
    UpdateControls();
}

void TMixerCalibrateFormBase::LoadMixerSettings(const IRegistryObject& store)
{
    mixer_->LoadSettings(store);
    UpdateControls();
    UpdateLevelLabels();
}

void TMixerCalibrateFormBase::SaveMixerSettings(IRegistryObject& store) const
{
    mixer_->SaveSettings(store);
}

QSlider* TMixerCalibrateFormBase::AddSlider(QWidget* parent, TVolumeControlIndex index, Qt::Orientation orientation,
                                            QLabel* caption, QLabel* value)
{
    auto* slider = new TMarkedSlider(orientation, parent);
    slider->setSingleStep(SliderStep);
    slider->setPageStep(SliderStep);
    slider->setTickInterval(SliderTicks);
    slider->setTickPosition(orientation == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
    // Called from a layout's constructor, so the layout's own scale counts.
    const int silent = SliderPosition(0), full = SliderPosition(1);
    slider->setRange(std::min(silent, full), std::max(silent, full));
    // The loud end is at the top or on the right.
    slider->setInvertedAppearance(full < silent);
    connect(slider, &QSlider::valueChanged, this, [this, index](int position) {
        if (updateLock_ != 0)
            return;
        if (TVolumeControl* control = mixer_->GetVolumeControl(index)) {
            const double volume = SliderVolume(position);
            control->SetVolumes(volume, volume);
            UpdateControl(index);
        }
    });
    rows_.push_back({index, slider, caption, value});
    return slider;
}

QSlider* TMixerCalibrateFormBase::Slider(TVolumeControlIndex index) const
{
    for (const TVolumeRow& row : rows_) {
        if (row.Index == index)
            return row.Slider;
    }
    return nullptr;
}

// Each slider's level before the learner's changes.
void TMixerCalibrateFormBase::MarkSliders()
{
    for (const TVolumeRow& row : rows_)
        static_cast<TMarkedSlider*>(row.Slider)->SetMark(row.Slider->value());
}

void TMixerCalibrateFormBase::UpdateControls()
{
    for (const TVolumeRow& row : rows_)
        UpdateControl(row.Index);
}

void TMixerCalibrateFormBase::EnableRow(const TVolumeRow& row, bool enabled)
{
    for (QWidget* part : std::initializer_list<QWidget*>{row.Slider, row.Caption, row.Value}) {
        if (part)
            part->setEnabled(enabled);
    }
}

void TMixerCalibrateFormBase::UpdateControl(TVolumeControlIndex index)
{
    for (const TVolumeRow& row : rows_) {
        if (row.Index != index)
            continue;
        const TVolumeControl* control = mixer_->GetVolumeControl(index);
        EnableRow(row, control != nullptr);
        if (!control)
            continue;
        const double volume = control->Channels() > 1 && index == TVolumeControlIndex::mciMicrophone
                                  ? (control->GetVolume(0) + control->GetVolume(1)) / 2
                                  : control->GetVolume(0);
        ++updateLock_;
        row.Slider->setValue(SliderPosition(volume));
        --updateLock_;
        if (row.Value)
            row.Value->setText(Format("%d%%", std::abs(row.Slider->value())));
    }
}
