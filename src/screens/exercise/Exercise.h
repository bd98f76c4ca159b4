// The screen on which a learner works one exercise: it holds the control for the exercise's type, the picture and the
// grammar, has the answers checked and stores the score. The sources beside it are named for these concerns.
#pragma once

#include "base/VekClasses.h"
#include "exercises/control/BaseExCtrl.h"
#include "screens/base/VekForms.h"
#include "screens/exercise/ExercisePicture.h"

class TDictionaryViewer;
class TErrorViewer;
class TGrammarPanels;
class TGrammarViewer;
class TRecognizer;
class TSagiPanel;
class TVekControl;
class TWAVStream;
enum class CommandStatus;
enum class PanelWordEvent;
struct TExercise;

// How the plan wants an exercise to be shown.
struct TExerciseRole
{
    bool IsTest = false;
    bool IsExamExercise = false;
    // The learner repeats the sentences of the solved exercise.
    bool IsSentenceExercise = false;
    bool ShowSolved = false;
    bool HideGrammar = false;

    // The node may be null.
    static TExerciseRole Of(const TPlanNode* node);
};

class TExerciseForm : public TVekForm
{
public:
    explicit TExerciseForm(IScreenHost& host, QWidget* parent = nullptr);
    ~TExerciseForm() override;

    void Setup(int parentID, int exerciseID, const TExerciseRole& role);
    // Makes the control anew, without an intro.
    void PrintExercise() { CreateExerciseControl(false); }
    void ShowSolution(bool immediate);
    // Null when the exercise could not be loaded.
    TBaseExerciseControl* ExerciseControl() const { return control_.get(); }
    // Null while the exercise shows no grammar.
    TGrammarViewer* GrammarViewer() const;
    // Shows the sentences that are spoken, with their scores.
    TSagiPanel& RecognitionPanel() const { return *recognitionPanel_; }

    void HandleCommand(Command command) override;
    void FormClose() override;
    void BuildNavBar() override;
    void PrepareShow() override;
    void UpdateTexts(TLanguage language) override;
    QString GetHelpContext() override;
    QString GetHelpKeyword() override;
    int GetElapsedSeconds() override;
    void StopActivity() override;
    void CancelInteraction() override;
    void ApplicationActiveChanged() override;

protected:
    int GetContentID() const override;
    void PlayIntro() override;
    void PlayIdleComment() override;
    bool IsWaitingForInput() const override;
    bool FormCloseQuery() override;

    TRect GetNavBarRect() const override;
    TColor GetBackgroundColor() const override;
    void PaintScreen() override;
    void DrawBackgroundContent(TBitmap& bitmap) override;

    void BeforeDestruction() override;
    void HandleMessage(TMessage& message) override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    // A check is silent when the learner did not ask for it: on leaving, and when the time is over.
    enum class CheckMode
    {
        Asked,
        Silent
    };

    // Exercise.cpp
    static TExercise& Exercise();
    TVekControl* TextControl() const;
    bool HasState(TExerciseControlState bits) const;
    void CreateExerciseControl(bool full);
    void FreeExerciseControl();
    void ReadNodeState();
    void ConnectControl();
    void SetInitialState();
    void ChooseCommands();
    void ArrangePictureAndGrammar();
    void ShowFirstInstruction();
    void ShowInstruction(TLanguage language);
    void SetInstruction(int textID);
    void SetInstructionSoon(int textID);
    void PlayOpeningComments();
    bool HasSpokenGaps() const;

    // ExerciseSentence.cpp
    void CreateRecognitionPanel();
    void MeasureSentence();
    void ShowSentence();

    // ExerciseNavBar.cpp
    void BuildClassicNavBar();
    void BuildFaceLiftNavBar();
    void AddVoiceCommands();
    void AddCheckVoiceCommands();
    bool OffersCheck() const;
    bool OffersRestart() const;

    // ExerciseInput.cpp
    bool HandleOwnCommand(Command command);
    void LeaveTo(Command command);
    void StepMicro(bool backwards);
    void WatchInput(QObject& receiver, const QEvent& event);
    TRect FromDesktop(const TRect& rect) const;
    void LookUpWordAt(const TDictLookUp& request);
    void HideDictionary();
    void ShowErrorBubble(const TErrorBubble& bubble);
    void ResumeBlinking();
    void PlayTrack(char16_t letter, TPoint position);
    void OpenGrammarDocument(const QString& name);

    // ExerciseSpeech.cpp
    TRecognizer* Speech() const;
    void ConnectRecognitionPanel();
    void SetUpSpeech();
    void SetUpSentenceTraining();
    void RegisterVoiceItems();
    void RegisterVoiceCommands();
    void ConnectRecognizer();
    void ItemRecognized(int number, float score);
    void FillGapByVoice(int index, float score);
    void StartGapRecognition(const QStringList& words);
    void VoiceCommandRecognized(int number, CommandStatus status);
    void NotRecognized();
    void ShowRecognitionPanel(bool toBack);
    void StartSentence(const QString& sentence);
    void RecognizeAgain(const QString& sentence);
    void PanelWordClicked(PanelWordEvent kind, const QString& text, TPoint position);
    void PronunciationRecognized(TWAVStream* wave);
    void RecordingPlayed();
    void PanelResultReady();
    void RestartSentenceTraining();
    void LookUpSentence();
    bool PlayRecording(std::function<void()> done);
    void ListenForCommands();

    // ExerciseChecking.cpp
    void CheckExercise(CheckMode mode);
    bool NeedsCheckOnLeaving() const;
    void CheckBeforeLeaving();
    void LockTestExercise();
    bool WarnOnceIfUnfinished();
    void RespondToResult(const TExerciseResult& result, CheckMode mode);
    void SignalResult(const TExerciseResult& result);
    void StoreResult(const TExerciseResult& result);
    void OfferReplay(bool mayHint, bool withComments);
    void AfterSolved(bool withComments);
    void InviteToSpeak(bool withIntro);
    void EnableListening(bool withIntro);
    void EndPreview();

    // ExerciseExamClock.cpp
    void ShowExamClock();
    void UpdateExamClock();
    void ExamTimerTick();
    void TimeIsOver();
    bool CheckExamEnd();
    void EndExam(int percent);

    TExerciseRole role_;
    bool dictionaryDisabled_ = false;
    bool grammarDisabled_ = false;
    bool dontPlayHints_ = false;
    // The exercise can only be looked at.
    bool examContent_ = false;
    // No more time is counted.
    bool finished_ = false;
    int examSecondsLeft_ = 0;
    // The test ended on this screen, and the tutor has had his say.
    bool examEnded_ = false;

    Command grammarCommand_ = Command::Grammar;
    bool grammarCommandAvailable_ = false;
    bool checkAvailable_ = false;
    bool introPending_ = false;
    bool solutionShown_ = false;
    bool afterSolvedShown_ = false;
    bool grammarDocumentOpened_ = false;

    std::unique_ptr<TBaseExerciseControl> control_;
    // What may be said for the current gap, or the voice items; the number of each is 200 and its index.
    QStringList itemTexts_;
    QString gapWord_;
    float gapThreshold_ = 0.5f;
    int lastScore_ = 0;
    QString sentenceText_;
    // The track that the panel's speaker plays.
    char16_t rememberedTrack_ = 0;
    // Of the recognizer's current pass.
    bool passWasCommand_ = false;
    bool panelScored_ = false;
    TExercisePicture picture_;
    std::unique_ptr<TGrammarPanels> grammar_;
    TSagiPanel* recognitionPanel_ = nullptr;
    int sentenceWidth_ = 0;
    bool sentenceTooWide_ = false;
    TDictionaryViewer* dictionaryViewer_;
    TErrorViewer* errorViewer_;
    TMultiLangText instruction_;
    QTimer examTimer_;
    QTimer instructionTimer_;
    TMessageHook inputHook_;
};

// The first line of the exercise's text, without the blanks and control characters around it.
QString SentenceTrainingText(const TExercise& exercise);
