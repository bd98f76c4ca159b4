#include "speech/Recognizer.h"

#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "base/program/MessageLog.h"
#include "coursedata/container/Bag.h"
#include "coursedata/dictionary/DictIF2.h"
#include "media/players/SndPlay.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"
#include "speech/Engine.h"
#include "speech/HapiSettings.h"
#include "speech/MicDriver.h"
#include "widgets/RecognitionIndicator.h"

namespace {

TRecognizer* Instance = nullptr;

constexpr int SampleRate = 22050;
constexpr int BitsPerSample = 16;
// What the microphone keeps for a pass that falls behind.
constexpr float BufferSeconds = 8.0f;
// After the last player has given the sound card back.
constexpr int RestartDelayMs = 50;
// Follows what went wrong, when it was the microphone.
constexpr char MicrophoneOffNote[] =
    "The microphone is off: the Player does not hear you now. Everything else goes on as before: you can type and "
    "click your answers, and your results are kept. Once the microphone is back, the next screen listens again.";

} // namespace

TRecognizer& GetRecognizer()
{
    if (!Instance)
        throw EInvalidOperation("The recognizer does not exist");
    return *Instance;
}

TRecognizer* FindRecognizer()
{
    return Instance;
}

TRecognizer::TRecognizer()
{
    Instance = this;
    restartTimer_.setInterval(RestartDelayMs);
    QObject::connect(&restartTimer_, &QTimer::timeout, [this] { OnRestartTimer(); });
}

TRecognizer::~TRecognizer()
{
    try {
        Finalize();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    HookAudioPlayers({});
    if (Instance == this)
        Instance = nullptr;
}

bool TRecognizer::CanOpenMicrophone()
{
    return QueryWaveFormat(true, SampleRate, BitsPerSample) == WaveResult::Ok;
}

// Life

void TRecognizer::Initialize(float noiseLevel)
{
    if (initialized_)
        return;
    driver_ = std::make_unique<TMicAudioDriver>(SampleRate, BitsPerSample, BufferSeconds, true);
    try {
        TSpeechDataNames names;
        const TRecInitData data = names.ReadSpeechDataNames(Baggage());
        const std::string config = PrepareConfiguration(names.CompiledName(data.ConfigName), noiseLevel);
        files_ = std::make_unique<TSpeechFiles>(Baggage(), names, data.ConfigName, config);
        engine_ = std::make_unique<TRecognitionEngine>();
        InstallEngineProcedures();
        engine_->RecognizerInit(data, *files_);
        driver_->CreateHapiCoder();
        engine_->Dictionary().AddSpecialWords("<s> </s> !null <GB>");
        engine_->Vocaro().SetActivator(activatorWord_);
        engine_->Vocaro().CommandThreshold = 0.5f;
        networkText_ = "voice";
        textDirty_ = true;
    } catch (...) {
        if (engine_)
            engine_->RecognizerStopRecognizing(true);
        driver_->DeleteHapiObjects();
        engine_.reset();
        files_.reset();
        driver_.reset();
        throw;
    }
    fullDuplexFound_ = ProbeFullDuplex() == DuplexSupport::FullDuplex;
    fullDuplexOn_ = false;
    initialized_ = true;
}

std::string TRecognizer::PrepareConfiguration(const QString& compiledName, float noiseLevel)
{
    THAPISettings settings;
    settings.Load(DecodeTextFile(Baggage().ReadItem(compiledName)));
    settings.SetValue(THAPISettings::Plain, "SILENERGY", SilenceEnergyFor(noiseLevel));
    settings.SetValue(THAPISettings::Hparm, "SILSEQCOUNT", "100");
    settings.SetValue(THAPISettings::Hparm, "USESILDET", "T");
    settings.SetValue(THAPISettings::Hparm, "CEPMEANTC", "0.95");
    settings.SetValue(THAPISettings::Hapi, "WORDBEAM", "250");
    settings.SetValue(THAPISettings::Hapi, "MAXBEAM", "5000");
    settings.SetValue(THAPISettings::Hapi, "WORDPEN", "-5");
    settings.SetValue(THAPISettings::Hapi, "LMSCALE", "18");
    settings.SetValue(THAPISettings::Hrec, "FORCEOUT", "F");
    return WideToAnsi(settings.Text());
}

void TRecognizer::InstallEngineProcedures()
{
    TRecognitionEngine::TProcedures procedures;
    procedures.Calibration = [this](float noise, float speech) {
        if (OnCalibrated)
            OnCalibrated(noise, speech);
    };
    procedures.Results = [this](TRecognitionResults& results, bool final) { ResultsProcedure(results, final); };
    procedures.Start = [this] { StartProcedure(); };
    procedures.Command = [this](VocaroStatus status, bool finished) {
        CommandProcedure(static_cast<CommandStatus>(status), finished);
    };
    procedures.Level = [this](float level) { LevelProcedure(level); };
    procedures.Trace = [](const QString& text) { LogMessage(text, 0, LogKind::Information, LogCategory::Recognizer); };
    procedures.Error = [this](const QString& message) { ReportError(message); };
    engine_->InstallRecognizerProcs(std::move(procedures));
    engine_->InstallNetworkRebuilders([this] { RebuildText(); }, [this] { RebuildCommands(); },
                                      [this] { RebuildItems(); });
    engine_->SetRecognizerOptions(TRecognitionEngine::KeepSamples | TRecognitionEngine::KeepSamplesAlways |
                                  (phoneScoreMode_ ? TRecognitionEngine::PhoneConfidence : 0));
    engine_->Dictionary().Provider = [](const QString& word, QString&) {
        return DictionaryInterface().GetPhoneTranscription(word, true);
    };
}

void TRecognizer::Finalize()
{
    if (!initialized_)
        return;
    SetEnabled(false);
    SetActive(false);
    restartTimer_.stop();
    TracePoint("TRecognizer.Finalize #1");
    engine_->RecognizerStopRecognizing(true);
    driver_->DeleteHapiObjects();
    engine_->RecognizerFree();
    calibrating_ = false;
    if (const auto measured = std::exchange(calibrationMeasured_, {}))
        measured();
    driver_.reset();
    engine_.reset();
    files_.reset();
    TracePoint("TRecognizer.Finalize #2");
    results_.Clear();
    recordedWave_.reset();
    calibrationPlayback_.reset();
    initialized_ = false;
}

void TRecognizer::ReportError(const QString& message)
{
    // A pass that fails fails again at every restart: one box is enough until another error comes.
    if (message == lastError_)
        return;
    lastError_ = message;
    QString text = message;
    if (driver_ && driver_->IsOff()) {
        // Once told that the microphone is off, the learner needs no box for each start that fails for want of it.
        if (std::exchange(microphoneOffTold_, true)) {
            TracePoint("Microphone still off: " + message.toStdString());
            return;
        }
        text += "\n\n" + QString(MicrophoneOffNote);
    }
    if (OnError)
        OnError(text);
    else
        ShowRecognizerMessage(text);
}

// Content

void TRecognizer::SetExpectedText(const QString& text)
{
    if (!initialized_ || text == networkText_)
        return;
    results_.Clear();
    expectedText_ = text;
    SetNetworkText(text);
    if (const qsizetype backslash = expectedText_.indexOf('\\'); backslash >= 0)
        expectedText_.remove(backslash, 1);
}

void TRecognizer::SetNetworkText(const QString& text)
{
    if (!initialized_)
        return;
    const bool running = engine_->RecognizerIsRunning();
    if (running)
        Stop(false);
    networkText_ = text;
    // Text and items share the main network: a pass rebuilds the text first, so changed items win. Emptied items would
    // leave it listening for nothing, as they do after every screen's reset: a text set after them wins instead.
    textDirty_ = true;
    if (items_.empty())
        itemsDirty_ = false;
    if (running)
        Start(true);
}

void TRecognizer::AddItem(const QString& text, int itemData)
{
    items_.push_back({text, itemData});
}

void TRecognizer::ClearItems()
{
    LogMessage("TRecognizer.ClearItems", 0, LogKind::Information, LogCategory::Recognizer);
    items_.clear();
}

void TRecognizer::ItemsChanged()
{
    if (!initialized_)
        return;
    const bool running = engine_->RecognizerIsRunning();
    if (running)
        Stop(false);
    itemsDirty_ = true;
    if (running)
        Start(true);
}

void TRecognizer::AddCommand(const QString& text, const QString& action, int tag)
{
    if (!text.isEmpty() && Settings().Vocaro)
        commands_.push_back({-1, tag, action, text});
}

void TRecognizer::AddCommands(const QStringList& texts, const QString& action, int tag)
{
    for (const QString& text : texts)
        AddCommand(text, action, tag);
}

void TRecognizer::ClearCommands()
{
    LogMessage("TRecognizer.ClearCommands", 0, LogKind::Information, LogCategory::Recognizer);
    commands_.clear();
}

void TRecognizer::CommandsChanged()
{
    if (!initialized_)
        return;
    const bool running = engine_->RecognizerIsRunning();
    if (running)
        Stop(false);
    commandsDirty_ = true;
    if (running)
        Start(true);
}

void TRecognizer::SetActivator(const QString& word)
{
    if (word != activatorWord_) {
        activatorWord_ = word;
        commandsDirty_ = true;
    }
}

void TRecognizer::RebuildText()
{
    if (!textDirty_)
        return;
    TMainNetwork& network = engine_->MainNetwork();
    network.Clear();
    network.AddSentence(networkText_, options_.CanEndEarly, options_.FirstWordSkippable);
    network.Update();
    textDirty_ = false;
}

void TRecognizer::RebuildItems()
{
    if (!itemsDirty_)
        return;
    TMainNetwork& network = engine_->MainNetwork();
    network.Clear();
    for (const TItem& item : items_)
        network.AddSentence(item.Text, false, false);
    network.Update();
    itemsDirty_ = false;
}

bool TRecognizer::IsChangePending() const
{
    return textDirty_ || itemsDirty_ || (commandsDirty_ && Settings().Vocaro);
}

void TRecognizer::RebuildCommands()
{
    if (!commandsDirty_ || !Settings().Vocaro)
        return;
    TVocaro& vocaro = engine_->Vocaro();
    vocaro.SetEnabled(false);
    vocaro.Clear();
    vocaro.SetActivator(activatorWord_);
    for (TCommandEntry& command : commands_)
        command.Index = vocaro.AddCommand(command.Text);
    vocaro.SetEnabled(true);
    QStringList texts;
    for (const TCommandEntry& command : commands_)
        texts << command.Text;
    TracePoint(Format("TRecognizer.RebuildCommands: %d commands after \"%s\": %s", int(commands_.size()),
                      vocaro.Enabled() ? activatorWord_ : QString("no activator"), texts.join(" | "))
                   .toStdString());
    commandsDirty_ = false;
}

// Output

void TRecognizer::SetPanel(IResultPanel* panel)
{
    if (panel_) {
        panel_->OnWordSelected = {};
        panel_->IsSpeechUnderWay = {};
    }
    panel_ = panel;
    if (panel_) {
        panel_->OnWordSelected = [this] { PanelWordSelected(); };
        panel_->IsSpeechUnderWay = [this] { return speechUnderWay_; };
    }
}

void TRecognizer::PanelWordSelected()
{
    if (!panel_)
        return;
    const int selected = panel_->SelectedWord();
    if (panel_->WordItemCount() > 1 && selected < 0) {
        SetNetworkText(expectedText_);
        return;
    }
    QString word = panel_->WordText(selected >= 0 ? selected : 0);
    word.remove('!');
    SetNetworkText(word);
}

void TRecognizer::SetIndicator(IRecognitionIndicator* indicator)
{
    indicator_ = indicator;
    if (indicator_)
        indicator_->SetInactive(!active_);
}

void TRecognizer::SetRecordWave(bool on)
{
    if (!initialized_ || on == recordWave_)
        return;
    recordWave_ = on;
    if (on) {
        recordedWave_ = driver_->NewWave();
    } else {
        recordingDone_ = false;
        recordedWave_.reset();
    }
}

void TRecognizer::SetPhoneScoreMode(bool on)
{
    phoneScoreMode_ = on;
    if (engine_)
        engine_->SetRecognizerOptions(TRecognitionEngine::KeepSamples | TRecognitionEngine::KeepSamplesAlways |
                                      (on ? TRecognitionEngine::PhoneConfidence : 0));
}

void TRecognizer::SetOptions(const TOptions& options)
{
    options_ = options;
}

// Activity

bool TRecognizer::IsRecognizing() const
{
    return engine_ && engine_->RecognizerIsRunning();
}

void TRecognizer::Start(bool force)
{
    if (!enabled_ || !active_ || !initialized_)
        return;
    // The calibration owns the microphone; listening starts again once its recording has played.
    if (calibrating_) {
        startRequested_ = true;
        return;
    }
    if (!force && soundCardUser_ != SoundCardUser::None && soundCardUser_ != SoundCardUser::Recognizer) {
        restartPending_ = true;
        startRequested_ = true;
        return;
    }
    AcquireSoundCard(nullptr);
    TracePoint("TRecognizer.Start #1");
    engine_->RecognizerStartRecognizing(*driver_, true);
    TracePoint("TRecognizer.Start #2");
    // Heard again, the microphone's next loss is news again.
    if (microphoneOffTold_ && !driver_->IsOff()) {
        microphoneOffTold_ = false;
        lastError_.clear();
    }
    restartPending_ = false;
    driver_->SetStandBy(false);
    startRequested_ = true;
}

void TRecognizer::Stop(bool wait)
{
    if (!active_ || !initialized_)
        return;
    engine_->RecognizerStopRecognizing(wait);
    restartPending_ = false;
    driver_->SetStandBy(false);
    ReleaseSoundCard(nullptr);
}

void TRecognizer::SetActive(bool active)
{
    if (!initialized_ || active == active_)
        return;
    if (active) {
        if (indicator_)
            indicator_->SetInactive(false);
        active_ = true;
        Start(true);
    } else {
        if (indicator_)
            indicator_->SetInactive(true);
        Stop(false);
        active_ = false;
    }
    if (OnChange)
        OnChange();
}

void TRecognizer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    if (!enabled)
        Stop(false);
    enabled_ = enabled;
}

void TRecognizer::Suspend()
{
    if (suspended_)
        return;
    suspended_ = true;
    savedActive_ = active_;
    SetActive(false);
}

void TRecognizer::Resume()
{
    if (!suspended_)
        return;
    suspended_ = false;
    if (savedActive_)
        SetActive(true);
}

void TRecognizer::Calibrate(std::function<void()> measured)
{
    if (!active_ || !initialized_ || calibrating_) {
        if (measured)
            measured();
        return;
    }
    // Whatever stops the measurement from starting still ends it for the caller, whose window waits for that.
    const auto startFailed = [this] {
        calibrating_ = false;
        if (indicator_)
            indicator_->SetBusy(false);
        if (const auto ended = std::exchange(calibrationMeasured_, {}))
            ended();
    };
    calibrationMeasured_ = std::move(measured);
    // The learner asked for this measurement: its failure is told even when the last one failed alike.
    lastError_.clear();
    try {
        Stop(true);
        calibrating_ = true;
        if (indicator_)
            indicator_->SetBusy(true);
        StartCalibration();
    } catch (...) {
        startFailed();
        throw;
    }
}

void TRecognizer::StartCalibration()
{
    engine_->CalibrateSpeechLevel(*driver_, [this] {
        calibrating_ = false;
        if (indicator_)
            indicator_->SetBusy(false);
        if (const auto measured = std::exchange(calibrationMeasured_, {}))
            measured();
        calibrationPlayback_ = driver_->TakeRecording();
        const auto listenAgain = [this] {
            driver_->ResetRecording();
            if (indicator_)
                indicator_->SetBusy(false);
            Start(true);
        };
        if (calibrationPlayback_->GetDataSize() <= 0 || !PlayWave(*calibrationPlayback_, false, listenAgain))
            listenAgain();
    });
}

void ShowRecognizerMessage(const QString& text)
{
    TMessageBox box;
    box.Text = text;
    box.Title = "Recognizer";
    box.Icon = MessageIcon::Error;
    ShowMessageBox(box);
}
