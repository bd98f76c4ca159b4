// The window in which the learner sets the speaker and microphone volumes and measures the room's noise and the
// level of the voice for the recognizer. It stays on top, waits in the notification area while hidden, and keeps the
// measured levels in its mixer, from which the frame passes the noise level to the recognizer. The classic layout
// and the face-lift one share this base; the frame makes one of them. CalibrateVolumes.cpp holds the sliders,
// CalibrateMeasuring.cpp the measurement and its messages, and each layout has a source of its own.
#pragma once

#include "platform/gui/Form.h"
#include "speech/calibration/Mixer.h"

#include <QPointer>

#include <memory>
#include <vector>

class IRegistryObject;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class TCalibrationHintWindow;
class TRecognizer;

class TMixerCalibrateFormBase : public TForm
{
public:
    TMixerCalibrateFormBase();
    ~TMixerCalibrateFormBase() override;

    virtual float GetNoiseLevel() const;
    virtual void SetHelpHidden(bool hidden) = 0;
    virtual void LoadMixerSettings(const IRegistryObject& store);
    virtual void SaveMixerSettings(IRegistryObject& store) const;
    virtual void InitializeMixer();
    // Adds the window's icon to the notification area, or with modify changes it.
    virtual void UpdateTrayIcon(bool modify);
    // Only with the setting ExtendedCalibration: true when noise and speech were measured and lie far enough apart.
    // Otherwise it says what is wrong, in a balloon of the icon or in the window.
    virtual bool CheckLevels(bool balloon);
    virtual void ShowPopup();

    // Set by the caller before InitializeMixer.
    QString SectionName;
    bool PauseRecognizer = false;
    bool NoTrayIcon = false;
    bool CloseOnDeactivate = false;

    TMixer& Mixer() const { return *mixer_; }
    QString NoiseText() const;
    QString SpeechText() const;
    // Empty while no message is shown.
    QString MessageText() const;
    QSlider* Slider(TVolumeControlIndex index) const;
    QPushButton* CalibrateButton = nullptr;

protected:
    // A volume control and the slider that shows it.
    struct TVolumeRow
    {
        TVolumeControlIndex Index;
        QSlider* Slider = nullptr;
        // Greyed with the slider when the desktop has no such control.
        QLabel* Caption = nullptr;
        QLabel* Value = nullptr; // classic only
    };

    virtual int SliderPosition(double volume) const = 0;
    virtual double SliderVolume(int position) const = 0;
    virtual void LoadTexts() = 0;
    virtual void ShowDeviceNames() = 0;
    virtual void ColourMessage(bool problem) { (void)problem; }
    // Makes room for the message, or gives it back.
    virtual void FitMessage(bool shown) { (void)shown; }
    // The hint stands beside the window, this much lower.
    virtual int HintDrop() const { return 0; }
    virtual void StartListening();
    virtual void ShowLevel(float) {}

    // The subclass's constructor calls it once its controls exist.
    void FinishCreation();
    QSlider* AddSlider(QWidget* parent, TVolumeControlIndex index, Qt::Orientation orientation, QLabel* caption,
                       QLabel* value);
    // The captions both layouts share.
    void LoadSharedTexts();
    void MarkSliders();
    void UpdateControls();
    void UpdateControl(TVolumeControlIndex index);
    static void EnableRow(const TVolumeRow& row, bool enabled);
    void UpdateLevelLabels();
    void Calibrate();
    void Calibrated(float noise, float speech);
    void ShowMessageText(const QString& text, bool problem, bool balloon);
    void HideMessage();

    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool CloseQuery() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void DoClose() override;

    QLabel* NoiseLabel = nullptr;
    QLabel* SpeechLabel = nullptr;
    QLabel* MessageLabel = nullptr;
    QPushButton* CloseButton = nullptr;
    QCheckBox* AGCCheckBox = nullptr;
    QLabel* OutputVolLabel = nullptr;
    QLabel* WaveOutVolLabel = nullptr;
    QLabel* InputLevelLabel = nullptr;
    QLabel* MicroLevelLabel = nullptr;
    std::vector<TVolumeRow> rows_;
    std::unique_ptr<TMixer> mixer_;
    bool waveOutUsable_ = false;

private:
    void ConnectRecognizer(TRecognizer* recognizer);
    void MeasurementEnded();

    std::unique_ptr<TCalibrationHintWindow> hint_;
    QPointer<QSystemTrayIcon> trayIcon_;
    int updateLock_ = 0;
    bool wasRecognizing_ = false;
    bool wasEnabled_ = false;
    bool listening_ = false;
    bool measuring_ = false;
};

// The classic layout: two groups of vertical sliders with the speaker and the microphone beside them.
class TMixerCalibrateForm : public TMixerCalibrateFormBase
{
public:
    TMixerCalibrateForm();

    void SetHelpHidden(bool) override {}

protected:
    int SliderPosition(double volume) const override;
    double SliderVolume(int position) const override;
    void LoadTexts() override;
    void ShowDeviceNames() override;
    void FitMessage(bool shown) override;

private:
    QWidget* MixerSpeakersGroupBox = nullptr;
    QWidget* MixerWaveInGroupBox = nullptr;
};

// The face-lift layout: playback, recording and calibration one under the other, with the devices' names, a test
// sound, a help link and a live level meter.
class TMixerCalibrateFormEx : public TMixerCalibrateFormBase
{
public:
    TMixerCalibrateFormEx();

    void SetHelpHidden(bool hidden) override;
    void InitializeMixer() override;
    void PlayTestSound();
    int MeterLevel() const;

protected:
    int SliderPosition(double volume) const override;
    double SliderVolume(int position) const override;
    void LoadTexts() override;
    void ShowDeviceNames() override;
    void ColourMessage(bool problem) override;
    int HintDrop() const override;
    void StartListening() override;
    void ShowLevel(float level) override;

private:
    QWidget* CreateBackground();
    void CreateHelpIcon(QWidget* background);
    void CreateSpeakerGroup(QWidget* background);
    void CreateMicroGroup(QWidget* background);
    void CreateCalibrateGroup(QWidget* background);
    QLabel* AddSliderRow(QWidget* group, int top, TVolumeControlIndex index);

    QWidget* HelpPaintBox = nullptr;
    QWidget* SpeakerGroupBox = nullptr;
    QWidget* MicroGroupBox = nullptr;
    QWidget* CalibrateGroupBox = nullptr;
    QLabel* SpeakerDeviceNameLabel = nullptr;
    QLabel* WaveInDeviceNameLabel = nullptr;
    QLabel* SpeakerExplanationLabel = nullptr;
    QLabel* MicroExplanationLabel = nullptr;
    QLabel* CalibrateExplanationLabel = nullptr;
    QLabel* ExtendedSpeakerSettingsLabel = nullptr;
    QLabel* ExtendedMicroSettingsLabel = nullptr;
    QPushButton* TestPlaybackButton = nullptr;
    class TVPPanel* meter_ = nullptr;
};
