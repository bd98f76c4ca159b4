#include "speech/calibration/CalibrateForm.h"

#include "base/BFMisc.h"
#include "base/images/ImageMod.h"
#include "base/images/SharedImage.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/TextIF.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"
#include "platform/core/Streams.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/SoundSettings.h"
#include "speech/Recognizer.h"
#include "widgets/HintWindows.h"
#include "widgets/VPPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSystemTrayIcon>

namespace {

constexpr auto CaptionBeforeTexts = "#SagiSpeech";
constexpr auto ExCaption = "SagiSpeech";
constexpr auto BalloonTitle = "SagiSpeech";
constexpr int BalloonMs = 15000;
constexpr auto ExpectedForLevels = "voice";
constexpr auto HelpLink = "help://Calibrate";
constexpr auto TestSoundName = "SAMPLE.MP3";
constexpr auto SpeechLevelFormat = "%f dB";
constexpr int NoSpeechLevel = -1;
constexpr float LevelGap = 10;
constexpr auto LevelMarkProperty = "levelMark";
constexpr TSize ClassicSize{300, 332};
constexpr TSize ExSize{380, 542};
// The white part above the close button.
constexpr int ExBackgroundHeight = 492;
// Two lines.
constexpr int ClassicMessageHeight = 32;
constexpr TSize HintSize{280, 80};
constexpr int HintGap = 8;
constexpr int ExHintDrop = 120;
constexpr int LabelDrop = 8;
constexpr int SliderStep = 5;
constexpr int SliderTicks = 20;
constexpr TColor ProblemColor = 0x0000C0;
constexpr TColor FineColor = 0x006400;
constexpr TColor ChevronColor = 0xC0C0C0;
constexpr TColor MarkColor = 0x606060;

// A picture box: draws what it is given, on the form's ground.
class TPaintBox : public TCustomControl
{
public:
    TPaintBox(QWidget* parent, std::function<void(TCanvas&, const TRect&)> paint)
        : TCustomControl(parent), paint_(std::move(paint))
    {}

    std::function<void()> OnClick;

protected:
    void Paint() override { paint_(Canvas(), ClientRect()); }
    void mousePressEvent(QMouseEvent*) override
    {
        if (OnClick)
            OnClick();
    }

private:
    std::function<void(TCanvas&, const TRect&)> paint_;
};

void DrawPicture(TCanvas& canvas, SharedImage image, TPoint at)
{
    const TBitmap& bitmap = SharedBitmap(image);
    if (bitmap.IsEmpty())
        return;
    if (IsPremultiplied(image))
        canvas.DrawPremultiplied(at.X, at.Y, bitmap);
    else
        canvas.Draw(at.X, at.Y, bitmap);
}

void DrawChevron(TCanvas& canvas, const TRect& area)
{
    canvas.FillRect(area, clWhite);
    canvas.Pen = {ChevronColor, 2};
    const int middle = (area.Left + area.Right) / 2;
    canvas.Line({area.Left + area.Width() / 3, area.Top + 4}, {middle, area.Bottom - 4});
    canvas.Line({middle, area.Bottom - 4}, {area.Right - area.Width() / 3, area.Top + 4});
}

QLabel* MakeLink(QWidget* parent, SoundSettingsPage page)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, [page] { OpenSoundSettings(page); });
    label->setVisible(HasSoundSettings());
    return label;
}

void SetLinkText(QLabel* label, const QString& text)
{
    label->setText(QString("<a href=\"settings\">%1</a>").arg(text.toHtmlEscaped()));
}

// A volume slider that marks where it stood when the window was last activated, so that the learner sees the level
// from before their changes.
class TMarkedSlider : public QSlider
{
public:
    using QSlider::QSlider;

    void SetMark(int position)
    {
        setProperty(LevelMarkProperty, position);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (invertedAppearance())
            PaintMirrored();
        else
            QSlider::paintEvent(event);
        const QVariant mark = property(LevelMarkProperty);
        if (!mark.isValid() || !isEnabled())
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const bool horizontal = orientation() == Qt::Horizontal;
        const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
        const int offset = QStyle::sliderPositionFromValue(minimum(), maximum(), mark.toInt(), span, option.upsideDown);
        QPainter painter(this);
        painter.setPen(QPen(ToQColor(MarkColor), 2));
        if (horizontal) {
            const int x = groove.left() + handle.width() / 2 + offset;
            painter.drawLine(x, 0, x, 3);
        } else {
            const int y = groove.top() + handle.height() / 2 + offset;
            painter.drawLine(0, y, 3, y);
        }
    }

private:
    // The style fills the groove from the lowest value, which here is the loud end: so the groove would fill as the
    // volume goes down. Painted from the other end, with the handle in the same place, it fills towards the loud end.
    void PaintMirrored()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        if (tickPosition() != NoTicks)
            option.subControls |= QStyle::SC_SliderTickmarks;
        option.upsideDown = !option.upsideDown;
        option.sliderPosition = minimum() + maximum() - option.sliderPosition;
        option.sliderValue = minimum() + maximum() - option.sliderValue;
        QPainter painter(this);
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    }
};

QGroupBox* MakeGroup(QWidget* parent, const TRect& bounds)
{
    auto* group = new QGroupBox(parent);
    group->setGeometry(ToQRect(bounds));
    return group;
}

QLabel* MakeLabel(QWidget* parent, const TRect& bounds, bool wrap = false)
{
    auto* label = new QLabel(parent);
    label->setGeometry(ToQRect(bounds));
    label->setWordWrap(wrap);
    return label;
}

// The top of a device's group in the face-lift window: the device's name, the link to the desktop's settings for it
// at the right, and the explanation below them.
struct TDeviceHeader
{
    QLabel* DeviceName;
    QLabel* SettingsLink;
    QLabel* Explanation;
};

TDeviceHeader MakeDeviceHeader(QWidget* group, SoundSettingsPage page)
{
    const int width = group->width();
    TDeviceHeader header{MakeLabel(group, TRect::Bounds(10, 22, 240, 16)), MakeLink(group, page),
                         MakeLabel(group, TRect::Bounds(10, 40, width - 20, 30), true)};
    header.SettingsLink->setGeometry(250, 22, width - 260, 16);
    header.SettingsLink->setAlignment(Qt::AlignRight);
    return header;
}

void AddChevron(QWidget* background, int top)
{
    auto* chevron = new TPaintBox(background, [](TCanvas& canvas, const TRect& area) { DrawChevron(canvas, area); });
    chevron->setGeometry(ExSize.Width / 2 - 20, top, 40, 24);
}

} // namespace

TMixerCalibrateFormBase::TMixerCalibrateFormBase()
    : TForm(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), mixer_(std::make_unique<TMixer>())
{
    setWindowTitle(CaptionBeforeTexts);
}

TMixerCalibrateFormBase::~TMixerCalibrateFormBase()
{
    if (TRecognizer* recognizer = FindRecognizer()) {
        recognizer->OnCalibrated = nullptr;
        recognizer->OnLevel = nullptr;
    }
    delete trayIcon_;
}

void TMixerCalibrateFormBase::FinishCreation()
{
    hint_ = std::make_unique<TCalibrationHintWindow>();
    hint_->SetFont(GetFont(FontId::CalibrationHint));
    hint_->hide();
    ConnectRecognizer(FindRecognizer());
    NoiseLabel->clear();
    SpeechLabel->clear();
    SpeechLabel->setVisible(Settings().ExtendedCalibration);
    if (!Settings().ExtendedCalibration)
        NoiseLabel->move(NoiseLabel->x(), NoiseLabel->y() + LabelDrop);
    MessageLabel->hide();
    MessageLabel->setWordWrap(true);
    CalibrateButton->setEnabled(!Settings().DisableRecognizer);
    connect(CalibrateButton, &QPushButton::clicked, this, [this] { Calibrate(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    if (AGCCheckBox)
        AGCCheckBox->setEnabled(false);
    for (const TVolumeRow& row : rows_)
        EnableRow(row, false);
}

void TMixerCalibrateFormBase::ConnectRecognizer(TRecognizer* recognizer)
{
    if (!recognizer)
        return;
    recognizer->OnCalibrated = [window = QPointer(this)](float noise, float speech) {
        if (window)
            window->Calibrated(noise, speech);
    };
    recognizer->OnLevel = [window = QPointer(this)](float level) {
        if (window)
            window->ShowLevel(level);
    };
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

float TMixerCalibrateFormBase::GetNoiseLevel() const
{
    return mixer_->NoiseLevel;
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

void TMixerCalibrateFormBase::InitializeMixer()
{
    mixer_->Disabled = Settings().DontUseMixer;
    mixer_->SectionName = SectionName;
    mixer_->OnChange = [this](TVolumeControlIndex index) { UpdateControl(index); };
    mixer_->Open();
    UpdateControls();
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

void TMixerCalibrateFormBase::UpdateLevelLabels()
{
    NoiseLabel->setText(Format(GetAppText(AppMsgNoiseLevel), double(mixer_->NoiseLevel)));
    QString speech = GetAppText(AppMsgSpeechLevel);
    if (mixer_->SpeechLevel < 0)
        speech.replace(SpeechLevelFormat, "?");
    SpeechLabel->setText(Format(speech, double(mixer_->SpeechLevel)));
}

QString TMixerCalibrateFormBase::NoiseText() const
{
    return NoiseLabel->text();
}

QString TMixerCalibrateFormBase::SpeechText() const
{
    return SpeechLabel->text();
}

QString TMixerCalibrateFormBase::MessageText() const
{
    return MessageLabel->isHidden() ? QString() : MessageLabel->text();
}

void TMixerCalibrateFormBase::UpdateTrayIcon(bool modify)
{
    if (NoTrayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!trayIcon_) {
        if (modify)
            return;
        trayIcon_ = new QSystemTrayIcon(this);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, [this] {
            BroadcastMessage(AppMessage::HideDictionary);
            ShowPopup();
        });
    }
    trayIcon_->setIcon(QPixmap::fromImage(SharedBitmap(SharedImage::MixerMicro).Image()));
    trayIcon_->setToolTip(windowTitle());
    trayIcon_->show();
}

void TMixerCalibrateFormBase::ShowPopup()
{
    if (!isVisible()) {
        const QRect room = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        move(room.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

bool TMixerCalibrateFormBase::CheckLevels(bool balloon)
{
    if (!Settings().ExtendedCalibration)
        return false;
    HideMessage();
    const float noise = mixer_->NoiseLevel;
    const float speech = mixer_->SpeechLevel;
    if (speech == NoSpeechLevel)
        ShowMessageText(GetAppText(AppMsgCalibrationBad), true, balloon);
    else if (noise == 0)
        ShowMessageText(GetAppText(AppMsgCalibrationNone), false, balloon);
    else if (noise + LevelGap > speech)
        ShowMessageText(GetAppText(AppMsgCalibrationLow), true, balloon);
    else
        return true;
    return false;
}

void TMixerCalibrateFormBase::ShowMessageText(const QString& text, bool problem, bool balloon)
{
    if (balloon) {
        if (trayIcon_ && QSystemTrayIcon::supportsMessages())
            trayIcon_->showMessage(BalloonTitle, text,
                                   problem ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, BalloonMs);
        return;
    }
    QString shown = text;
    shown.replace("\r\n\r\n", "\n");
    MessageLabel->setText(shown);
    ColourMessage(problem);
    MessageLabel->show();
    FitMessage(true);
}

void TMixerCalibrateFormBase::HideMessage()
{
    MessageLabel->clear();
    MessageLabel->hide();
    FitMessage(false);
}

void TMixerCalibrateFormBase::Calibrate()
{
    TRecognizer* recognizer = FindRecognizer();
    if (!recognizer)
        return;
    if (Settings().ExtendedCalibration) {
        hint_->SetText(GetAppText(AppMsgCalibrationSpeak));
        const TRect hint =
            TRect::Bounds(x() + frameGeometry().width() + HintGap, y() + HintDrop(), HintSize.Width, HintSize.Height);
        hint_->setGeometry(ToQRect(hint));
        hint_->show();
    }
    CalibrateButton->setEnabled(false);
    NoiseLabel->clear();
    SpeechLabel->clear();
    HideMessage();
    recognizer->SetActive(true);
    // The hourglass, the disabled button and the window deaf to the learner's input last as long as the
    // measurement.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    measuring_ = true;
    recognizer->Calibrate([window = QPointer(this)] {
        QApplication::restoreOverrideCursor();
        if (window)
            window->MeasurementEnded();
    });
}

// Also after a failed measurement, which reports no levels: the window shows the levels it keeps.
void TMixerCalibrateFormBase::MeasurementEnded()
{
    measuring_ = false;
    qApp->removeEventFilter(this);
    CalibrateButton->setEnabled(!Settings().DisableRecognizer);
    hint_->hide();
    UpdateLevelLabels();
}

void TMixerCalibrateFormBase::Calibrated(float noise, float speech)
{
    mixer_->NoiseLevel = noise;
    mixer_->SpeechLevel = speech;
    UpdateLevelLabels();
    Invalidate();
    PostMessage(this, AppMessage::CalibrationDone);
}

void TMixerCalibrateFormBase::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::CalibrationDone:
        if (Settings().ExtendedCalibration)
            hint_->hide();
        if (CheckLevels(false) && Settings().ExtendedCalibration)
            ShowMessageBox({.Text = GetAppText(AppMsgCalibrationSuccess), .Icon = MessageIcon::Information});
        break;
    case AppMessage::CalibrationPainted:
        StartListening();
        break;
    default:
        TForm::HandleMessage(message);
    }
}

// While the measurement runs, no click, key or wheel reaches the window or its controls; painting and the level go on.
bool TMixerCalibrateFormBase::eventFilter(QObject* watched, QEvent* event)
{
    if (measuring_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            break;
        }
    }
    return TForm::eventFilter(watched, event);
}

bool TMixerCalibrateFormBase::CloseQuery()
{
    return !measuring_;
}

bool TMixerCalibrateFormBase::PreviewKey(QKeyEvent& event)
{
    if (event.type() == QEvent::KeyPress && event.key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void TMixerCalibrateFormBase::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    LoadTexts();
    UpdateLevelLabels();
    waveOutUsable_ = QueryWaveFormat(false, 22050, 16) == WaveResult::Ok;
    PostMessage(this, AppMessage::CalibrationPainted);
}

// So that speech can be measured while no screen listens.
void TMixerCalibrateFormBase::StartListening()
{
    TRecognizer* recognizer = FindRecognizer();
    if (!PauseRecognizer || !recognizer || listening_ || !isVisible())
        return;
    wasRecognizing_ = recognizer->IsRecognizing();
    if (wasRecognizing_)
        return;
    listening_ = true;
    wasEnabled_ = recognizer->IsEnabled();
    recognizer->SetExpectedText(ExpectedForLevels);
    if (!wasEnabled_)
        recognizer->SetEnabled(true);
    recognizer->Start(true);
}

void TMixerCalibrateFormBase::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    TRecognizer* recognizer = FindRecognizer();
    if (!listening_ || !recognizer)
        return;
    listening_ = false;
    if (!wasEnabled_)
        recognizer->SetEnabled(false);
    recognizer->Stop();
}

void TMixerCalibrateFormBase::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        for (const TVolumeRow& row : rows_)
            static_cast<TMarkedSlider*>(row.Slider)->SetMark(row.Slider->value());
    } else if (CloseOnDeactivate && isVisible()) {
        close();
    }
}

void TMixerCalibrateFormBase::DoClose()
{
    hint_->hide();
}

TMixerCalibrateForm::TMixerCalibrateForm()
{
    setFixedSize(ClassicSize.Width, ClassicSize.Height);
    // A caption over a vertical slider, with the slider's value under it.
    const auto addColumn = [this](QWidget* group, int left, int captionWidth, int valueWidth,
                                  TVolumeControlIndex index) {
        QLabel* caption = MakeLabel(group, TRect::Bounds(left, 18, captionWidth, 16));
        auto* value = MakeLabel(group, TRect::Bounds(left, 104, valueWidth, 16));
        AddSlider(group, index, Qt::Vertical, caption, value)->setGeometry(left + 16, 36, 30, 66);
        return caption;
    };
    MixerSpeakersGroupBox = MakeGroup(this, TRect::Bounds(8, 8, 284, 128));
    auto* speaker = new TPaintBox(MixerSpeakersGroupBox, [this](TCanvas& canvas, const TRect& area) {
        DrawPicture(canvas, SharedImage::MixerSpeaker, {0, 0});
        if (!mixer_->HasPlaybackMixer() || !waveOutUsable_)
            DrawPicture(canvas, SharedImage::DisabledMedium, {area.Right - 16, area.Bottom - 16});
    });
    speaker->setGeometry(12, 24, 40, 40);
    OutputVolLabel = addColumn(MixerSpeakersGroupBox, 64, 100, 100, TVolumeControlIndex::mciMasterPlayback);
    WaveOutVolLabel = addColumn(MixerSpeakersGroupBox, 172, 108, 100, TVolumeControlIndex::mciWaveOut);

    MixerWaveInGroupBox = MakeGroup(this, TRect::Bounds(8, 142, 284, 128));
    auto* micro = new TPaintBox(MixerWaveInGroupBox, [this](TCanvas& canvas, const TRect& area) {
        DrawPicture(canvas, SharedImage::MixerMicro, {0, 0});
        if (!mixer_->HasRecordMixer() || Settings().DisableRecognizer)
            DrawPicture(canvas, SharedImage::DisabledMedium, {area.Right - 16, area.Bottom - 16});
    });
    micro->setGeometry(12, 24, 40, 40);
    InputLevelLabel = addColumn(MixerWaveInGroupBox, 64, 100, 100, TVolumeControlIndex::mciMasterRecord);
    MicroLevelLabel = addColumn(MixerWaveInGroupBox, 172, 108, 50, TVolumeControlIndex::mciMicrophone);
    AGCCheckBox = new QCheckBox("AGC", MixerWaveInGroupBox);
    AGCCheckBox->setGeometry(224, 104, 56, 18);

    NoiseLabel = MakeLabel(this, TRect::Bounds(12, 276, 180, 16));
    SpeechLabel = MakeLabel(this, TRect::Bounds(12, 292, 180, 16));
    MessageLabel = MakeLabel(this, TRect::Bounds(12, ClassicSize.Height, 276, ClassicMessageHeight), true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CalibrateButton = new QPushButton(this);
    CalibrateButton->setGeometry(200, 276, 92, 24);
    CloseButton = new QPushButton(this);
    CloseButton->setGeometry(200, 304, 92, 24);
    FinishCreation();
}

void TMixerCalibrateFormBase::LoadSharedTexts()
{
    OutputVolLabel->setText(GetAppText(AppLabelOutputVol));
    WaveOutVolLabel->setText(GetAppText(AppLabelWaveOutVol));
    MicroLevelLabel->setText(GetAppText(AppLabelMicroLevel));
    InputLevelLabel->setText(GetAppText(AppLabelInputLevel));
    CloseButton->setText(GetAppText(AppButtonClose));
    AGCCheckBox->setToolTip(GetAppText(AppHintAGC));
    CalibrateButton->setText(GetAppText(AppButtonCalibrate));
}

// The message takes a row of its own under the buttons, while it is shown.
void TMixerCalibrateForm::FitMessage(bool shown)
{
    setFixedHeight(ClassicSize.Height + (shown ? ClassicMessageHeight + 4 : 0));
}

int TMixerCalibrateForm::SliderPosition(double volume) const
{
    return -Round(volume * 100);
}

double TMixerCalibrateForm::SliderVolume(int position) const
{
    return -position / 100.0;
}

void TMixerCalibrateForm::LoadTexts()
{
    setWindowTitle(GetAppText(AppMixerCaption));
    static_cast<QGroupBox*>(MixerSpeakersGroupBox)->setTitle(mixer_->MixerSpeakersName);
    static_cast<QGroupBox*>(MixerWaveInGroupBox)->setTitle(mixer_->MixerWaveInName);
    LoadSharedTexts();
    UpdateControls();
}

TMixerCalibrateFormEx::TMixerCalibrateFormEx()
{
    setFixedSize(ExSize.Width, ExSize.Height);
    QWidget* background = CreateBackground();
    CreateHelpIcon(background);
    CreateSpeakerGroup(background);
    AddChevron(background, 158);
    CreateMicroGroup(background);
    AddChevron(background, 336);
    CreateCalibrateGroup(background);
    CloseButton = new QPushButton(this);
    CloseButton->setGeometry(ExSize.Width - 108, 504, 100, 28);
    FinishCreation();
    if (Settings().DisableRecognizer) {
        CalibrateGroupBox->setEnabled(false);
        MicroGroupBox->setEnabled(false);
    }
}

QWidget* TMixerCalibrateFormEx::CreateBackground()
{
    auto* background = new QWidget(this);
    background->setGeometry(0, 0, ExSize.Width, ExBackgroundHeight);
    background->setAutoFillBackground(true);
    QPalette white = background->palette();
    white.setColor(QPalette::Window, Qt::white);
    background->setPalette(white);
    return background;
}

void TMixerCalibrateFormEx::CreateHelpIcon(QWidget* background)
{
    auto* help = new TPaintBox(background, [](TCanvas& canvas, const TRect&) {
        DrawPicture(canvas, SharedImage::HelpIcon16, {0, 0});
    });
    help->setGeometry(8, 4, 16, 16);
    help->setCursor(Qt::PointingHandCursor);
    help->OnClick = [] {
        for (const QPointer<TForm>& form : TForm::Forms())
            SendMessage(form, AppMessage::LinkCommand, 0, QString(HelpLink));
    };
    HelpPaintBox = help;
}

void TMixerCalibrateFormEx::CreateSpeakerGroup(QWidget* background)
{
    auto* speakers = MakeGroup(background, TRect::Bounds(8, 24, ExSize.Width - 16, 132));
    SpeakerGroupBox = speakers;
    const TDeviceHeader header = MakeDeviceHeader(speakers, SoundSettingsPage::Playback);
    SpeakerDeviceNameLabel = header.DeviceName;
    ExtendedSpeakerSettingsLabel = header.SettingsLink;
    SpeakerExplanationLabel = header.Explanation;
    WaveOutVolLabel = MakeLabel(speakers, TRect::Bounds(10, 74, 110, 20));
    AddSlider(speakers, TVolumeControlIndex::mciWaveOut, Qt::Horizontal, WaveOutVolLabel, nullptr)
        ->setGeometry(120, 74, 150, 22);
    OutputVolLabel = MakeLabel(speakers, TRect::Bounds(10, 102, 110, 20));
    AddSlider(speakers, TVolumeControlIndex::mciMasterPlayback, Qt::Horizontal, OutputVolLabel, nullptr)
        ->setGeometry(120, 102, 150, 22);
    TestPlaybackButton = new QPushButton(speakers);
    TestPlaybackButton->setGeometry(280, 100, ExSize.Width - 16 - 290, 26);
    connect(TestPlaybackButton, &QPushButton::clicked, this, [this] { PlayTestSound(); });
}

void TMixerCalibrateFormEx::CreateMicroGroup(QWidget* background)
{
    auto* micro = MakeGroup(background, TRect::Bounds(8, 184, ExSize.Width - 16, 150));
    MicroGroupBox = micro;
    const TDeviceHeader header = MakeDeviceHeader(micro, SoundSettingsPage::Recording);
    WaveInDeviceNameLabel = header.DeviceName;
    ExtendedMicroSettingsLabel = header.SettingsLink;
    MicroExplanationLabel = header.Explanation;
    InputLevelLabel = MakeLabel(micro, TRect::Bounds(10, 74, 110, 20));
    AddSlider(micro, TVolumeControlIndex::mciMasterRecord, Qt::Horizontal, InputLevelLabel, nullptr)
        ->setGeometry(120, 74, 150, 22);
    AGCCheckBox = new QCheckBox("AGC", micro);
    AGCCheckBox->setGeometry(280, 74, 70, 22);
    MicroLevelLabel = MakeLabel(micro, TRect::Bounds(10, 100, 110, 20));
    AddSlider(micro, TVolumeControlIndex::mciMicrophone, Qt::Horizontal, MicroLevelLabel, nullptr)
        ->setGeometry(120, 100, 150, 22);
    auto* volumePanel = new QWidget(micro);
    volumePanel->setGeometry(10, 126, GetLayoutMetric(LayoutMetric::VocaroPanelWidth),
                             GetLayoutMetric(LayoutMetric::VocaroPanelHeight));
    meter_ = new TVPPanel(volumePanel);
    meter_->setGeometry(0, 0, volumePanel->width(), volumePanel->height());
}

void TMixerCalibrateFormEx::CreateCalibrateGroup(QWidget* background)
{
    auto* calibrate = MakeGroup(background, TRect::Bounds(8, 362, ExSize.Width - 16, 124));
    CalibrateGroupBox = calibrate;
    CalibrateExplanationLabel = MakeLabel(calibrate, TRect::Bounds(10, 22, ExSize.Width - 36, 30), true);
    NoiseLabel = MakeLabel(calibrate, TRect::Bounds(10, 56, 200, 16));
    SpeechLabel = MakeLabel(calibrate, TRect::Bounds(10, 72, 200, 16));
    MessageLabel = MakeLabel(calibrate, TRect::Bounds(10, 88, ExSize.Width - 36, 32), true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CalibrateButton = new QPushButton(calibrate);
    CalibrateButton->setGeometry(ExSize.Width - 16 - 120, 56, 110, 26);
}

void TMixerCalibrateFormEx::InitializeMixer()
{
    TMixerCalibrateFormBase::InitializeMixer();
    setWindowTitle(ExCaption);
}

void TMixerCalibrateFormEx::SetHelpHidden(bool hidden)
{
    HelpPaintBox->setVisible(!hidden);
}

int TMixerCalibrateFormEx::SliderPosition(double volume) const
{
    return Round(volume * 100);
}

double TMixerCalibrateFormEx::SliderVolume(int position) const
{
    return position / 100.0;
}

void TMixerCalibrateFormEx::LoadTexts()
{
    static_cast<QGroupBox*>(SpeakerGroupBox)->setTitle(GetAppText(AppLabelSectionPlayback));
    static_cast<QGroupBox*>(MicroGroupBox)->setTitle(GetAppText(AppLabelSectionRecord));
    static_cast<QGroupBox*>(CalibrateGroupBox)->setTitle(GetAppText(AppLabelSectionCalibrate));
    SpeakerDeviceNameLabel->setText(mixer_->MixerSpeakersName);
    WaveInDeviceNameLabel->setText(mixer_->MixerWaveInName);
    SpeakerExplanationLabel->setText(GetAppText(AppLabelSpeakerExplanation));
    MicroExplanationLabel->setText(GetAppText(AppLabelMicroExplanation));
    CalibrateExplanationLabel->setText(GetAppText(AppLabelCalibrateExplanation));
    SetLinkText(ExtendedSpeakerSettingsLabel, GetAppText(AppLabelExtendedSettings));
    SetLinkText(ExtendedMicroSettingsLabel, GetAppText(AppLabelExtendedSettings));
    LoadSharedTexts();
    TestPlaybackButton->setText(GetAppText(AppButtonHintPlay));
    UpdateControls();
}

void TMixerCalibrateFormEx::ColourMessage(bool problem)
{
    MessageLabel->setStyleSheet("color: " + ToQColor(problem ? ProblemColor : FineColor).name() + ";");
}

int TMixerCalibrateFormEx::HintDrop() const
{
    return ExHintDrop;
}

void TMixerCalibrateFormEx::StartListening()
{
    meter_->SetLevel(0);
    TMixerCalibrateFormBase::StartListening();
}

void TMixerCalibrateFormEx::ShowLevel(float level)
{
    meter_->SetLevel(Round(level));
}

int TMixerCalibrateFormEx::MeterLevel() const
{
    return meter_->Level();
}

void TMixerCalibrateFormEx::PlayTestSound()
{
    std::string_view bytes;
    try {
        bytes = ImageModule().Collection.GetFileBytes(TestSoundName);
    } catch (const std::exception&) {
        return;
    }
    TWAVStream wave;
    wave.SetExternalStream(std::make_unique<TMemoryStream>(std::string(bytes)));
    PlayWave(wave, false);
}
