// The one object through which screens, plan and frame use speech recognition. It prepares the speech library from
// the course, owns the microphone, keeps what may be heard (an expected sentence, a list of items, voice commands),
// turns results into events, scores and the result panel's bars, and shares the sound card with every player.
// All its methods and events run on the main thread. Main creates it; while it lives GetRecognizer returns it.
#pragma once

#include "speech/RecognitionResults.h"
#include "speech/RecognizerError.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class IRecognitionIndicator;
class TAudioPlayer;
class TMicAudioDriver;
class TRecognitionEngine;
class TSlowPlayer;
class TSndAsyncPlayer;
class TSndSyncPlayer;
class TSoundCardUser;
class TSpeechFiles;
class TWAVStream;

// Percentages of the words of one attempt, -1 for a word without a score.
using TConfidenceArray = std::vector<int>;

// What the recognizer needs of the result panel of speaking exercises (TSagiPanel implements it).
class IResultPanel
{
public:
    virtual ~IResultPanel() = default;

    virtual int WordItemCount() const = 0;
    virtual int RealWordCount() const = 0;
    // The index of the n-th real word, -1 when there is none.
    virtual int RealWordIndex(int n) const = 0;
    virtual QString WordText(int index) const = 0;
    // -1 when no word is selected.
    virtual int SelectedWord() const = 0;
    virtual bool IsRepeatMode() const = 0;
    virtual void SetSettled(bool settled) = 0;
    virtual void Repaint() = 0;
    virtual void PlayMarkup() = 0;
    // The pulsing bar that asks the learner to speak.
    virtual void StartMarkup(bool active) = 0;
    virtual void BeginAttempt() = 0;
    virtual void AddWordScore(int index, int percent) = 0;
    virtual void FinishAttempt() = 0;

    // Set by the recognizer: the learner selected another word, or none.
    std::function<void()> OnWordSelected;
    // Set by the recognizer: the learner is saying something that has not yet been scored. A prompt played then
    // would take the sound card and cut the saying short.
    std::function<bool()> IsSpeechUnderWay;
};

// The status of a voice command in the last utterance.
enum class CommandStatus
{
    NothingEvaluated = 0,
    NoCommandWord = 1,
    ActivatorRejected = 2,
    CommandRejected = 3,
    CommandAccepted = 4
};

// Who holds the sound card.
enum class SoundCardUser
{
    None = 0,
    ShortSound = 1,
    SlowPlayer = 2,
    Recognizer = 3,
    AudioPlayer = 4
};

// The players whose sound-card hooks the recognizer installs. Any may be null.
struct TRecognizerPlayers
{
    TSndSyncPlayer* SndSyncPlayer = nullptr;
    TSndAsyncPlayer* SndAsyncPlayer = nullptr;
    TSlowPlayer* SlowPlayer = nullptr;
    TAudioPlayer* AudioPlayer = nullptr;
    // The video players.
    std::vector<TSoundCardUser*> Others;
};

class TRecognizer
{
public:
    TRecognizer();
    ~TRecognizer();
    TRecognizer(const TRecognizer&) = delete;
    TRecognizer& operator=(const TRecognizer&) = delete;

    // Life
    // The noise level in dB from the calibration, or 50. Throws ERecognizer, and then stays uninitialized.
    void Initialize(float noiseLevel);
    void Finalize();
    bool IsInitialized() const { return initialized_; }
    // Whether the wave input accepts 22050 Hz, 16 bits, mono.
    static bool CanOpenMicrophone();

    // Activity
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    // An utterance has words in its partial results and has not yet ended.
    bool IsSpeechUnderWay() const { return speechUnderWay_; }
    // Without force, waits while another user holds the sound card.
    void Start(bool force = false);
    // With wait, returns once the pass has left the speech library.
    void Stop(bool wait = false);
    // While the application is inactive. Calls do not nest.
    void Suspend();
    void Resume();
    bool IsRecognizing() const;
    // A changed text, commands or items that the next pass has yet to listen for; the commands only while voice
    // commands are on, since a pass takes them only then.
    bool IsChangePending() const;
    void SetFullDuplex(bool on);
    bool IsFullDuplex() const { return fullDuplexFound_ && fullDuplexOn_; }
    // Whether the sound card could record while it played when the recognizer was set up.
    bool FoundFullDuplex() const { return fullDuplexFound_; }
    // Measures noise and speech in the background, then plays back what was heard and listens again. `measured`
    // follows the measurement, or comes at once when none starts.
    void Calibrate(std::function<void()> measured = {});

    // Content
    // A text beginning with "\" is one phrase.
    void SetExpectedText(const QString& text);
    void ClearExpectedText() { SetExpectedText({}); }
    const QString& ExpectedText() const { return expectedText_; }
    void SetNetworkText(const QString& text);
    void ResetNetworkText() { SetNetworkText(expectedText_); }
    void AddItem(const QString& text, int itemData);
    void ClearItems();
    void ItemsChanged();
    void AddCommand(const QString& text, const QString& action, int tag);
    void AddCommands(const QStringList& texts, const QString& action, int tag);
    void ClearCommands();
    void CommandsChanged();
    void SetActivator(const QString& word);
    const QString& GetActivator() const { return activatorWord_; }

    // Output
    void SetPanel(IResultPanel* panel);
    IResultPanel* Panel() const { return panel_; }
    void SetIndicator(IRecognitionIndicator* indicator);
    void SetRecordWave(bool on);
    // The learner's last utterance, or null.
    TWAVStream* GetRecordedWave() const { return recordedWave_.get(); }
    void SetPhoneScoreMode(bool on);
    // Set by the panel when its exercise is complete: no more recordings are passed on.
    void SetRecordingDone(bool done) { recordingDone_ = done; }
    bool RecordingDone() const { return recordingDone_; }
    const TRecognitionResults& Results() const { return results_; }
    float ItemScore() const { return itemScore_; }

    // The plan's speech options, all set together.
    struct TOptions
    {
        bool AcceptAnyWordCount = false;
        bool CanEndEarly = false;
        bool FirstWordSkippable = false;
        bool RescaleConfidences = false;
        bool BoostSentenceScore = false;
    };
    void SetOptions(const TOptions& options);
    const TOptions& Options() const { return options_; }

    // Sound-card sharing. Main hands over the players before Initialize.
    void HookAudioPlayers(TRecognizerPlayers players);
    void AcquireSoundCard(const TSoundCardUser* player);
    void ReleaseSoundCard(const TSoundCardUser* player);
    // Null is the recognizer itself.
    SoundCardUser GetSoundCardUser(const TSoundCardUser* player) const;
    SoundCardUser CurrentSoundCardUser() const { return soundCardUser_; }

    // Events
    std::function<void(int tag)> OnCommand;
    std::function<void(int tag, CommandStatus status)> OnCommandStatus;
    // NoItem and 0 when no item was heard.
    static constexpr int NoItem = -1;
    std::function<void(int itemData, float score)> OnItem;
    std::function<void(const QString& text)> OnText;
    std::function<void(const QString& text)> OnPartialText;
    std::function<void(const QString& text, int percent)> OnCommandText;
    std::function<void(const TConfidenceArray& scores)> OnWordScores;
    std::function<void()> OnCommandRejected;
    std::function<void()> OnChange;
    std::function<void()> OnResults;
    // The recording of the last utterance; null when the pass ended.
    std::function<void(TWAVStream* wave)> OnWave;
    std::function<void()> OnStart;
    // Noise and speech level in dB; the speech level is -1 when no speech was heard.
    std::function<void(float noise, float speech)> OnCalibrated;
    std::function<void(float level)> OnLevel;
    // A failure in the recognition or calibration thread, for the learner.
    std::function<void(const QString& message)> OnError;

private:
    struct TCommandEntry
    {
        int Index = -1;
        int Tag = 0;
        QString Action;
        QString Text;
    };
    struct TItem
    {
        QString Text;
        int Data = 0;
    };

    std::string PrepareConfiguration(const QString& compiledName, float noiseLevel);
    void InstallEngineProcedures();
    void TakeSoundCard(SoundCardUser user);
    void GiveBackSoundCard(SoundCardUser user);
    void StartProcedure();
    void StartCalibration();
    void LevelProcedure(float level);
    void ResultsProcedure(TRecognitionResults& results, bool final);
    void TraceHeard() const;
    void CommandProcedure(CommandStatus status, bool finished);
    void ReportUtterance(CommandStatus status);
    int CommandTag(int commandIndex) const;
    void ReportItem();
    void KeepRecording();
    void UpdatePanel();
    void PanelWordSelected();
    void RebuildText();
    void RebuildItems();
    void RebuildCommands();
    void OnRestartTimer();
    void ReportError(const QString& message);

    bool initialized_ = false;
    TRecognitionResults results_;
    std::unique_ptr<TSpeechFiles> files_;
    std::unique_ptr<TRecognitionEngine> engine_;
    std::unique_ptr<TMicAudioDriver> driver_;
    float lastLevel_ = 0;
    QString activatorWord_ = "Vocaro";
    float itemScore_ = 0;
    bool active_ = true;
    bool enabled_ = true;
    bool speechUnderWay_ = false;
    std::vector<TCommandEntry> commands_;
    std::vector<TItem> items_;
    IResultPanel* panel_ = nullptr;
    IRecognitionIndicator* indicator_ = nullptr;
    QString expectedText_;
    bool recordWave_ = false;
    bool recordingDone_ = false;
    std::unique_ptr<TWAVStream> recordedWave_;
    bool commandExecuted_ = false;
    TOptions options_;
    bool phoneScoreMode_ = false;
    bool restartPending_ = false;
    SoundCardUser soundCardUser_ = SoundCardUser::None;
    QTimer restartTimer_;
    bool textDirty_ = false;
    bool commandsDirty_ = false;
    bool itemsDirty_ = false;
    QString networkText_;
    bool fullDuplexFound_ = false;
    bool fullDuplexOn_ = false;
    bool startRequested_ = false;
    // While the calibration measures: no pass may take the microphone from it.
    bool calibrating_ = false;
    bool savedActive_ = false;
    bool suspended_ = false;
    TRecognizerPlayers players_;
    std::unique_ptr<TWAVStream> calibrationPlayback_;
    std::function<void()> calibrationMeasured_;
    QString lastError_;
    // The learner was told that the microphone is off, and it has not been heard since.
    bool microphoneOffTold_ = false;
};

// Throws EInvalidOperation while no recognizer exists.
TRecognizer& GetRecognizer();
// Null while no recognizer exists.
TRecognizer* FindRecognizer();
