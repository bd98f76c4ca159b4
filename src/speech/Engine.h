// The layer between the recognizer object and the speech library: it starts and ends the library with all its
// objects, runs recognition passes on a worker thread, hands their results to the main thread (the worker waits
// meanwhile) and measures noise and speech for the calibration. A stopped pass is dropped at once: what it still
// had to say never reaches the main thread.
#pragma once

#include "speech/Dictionary.h"
#include "speech/HapiBinding.h"
#include "speech/Networks.h"
#include "speech/RecognitionResults.h"
#include "speech/RecognizerReplay.h"

#include <QObject>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TMicAudioDriver;

class TRecognitionEngine
{
public:
    // All run on the main thread.
    struct TProcedures
    {
        std::function<void(float noise, float speech)> Calibration;
        std::function<void(TRecognitionResults& results, bool final)> Results;
        std::function<void()> Start;
        std::function<void(VocaroStatus status, bool finished)> Command;
        std::function<void(float level)> Level;
        std::function<void(const QString& text)> Trace;
        // A failure of a pass or a calibration.
        std::function<void(const QString& message)> Error;
    };

    enum : uint8_t
    {
        KeepSamples = 1,
        KeepSamplesAlways = 2,
        PhoneConfidence = 4
    };

    TRecognitionEngine();
    ~TRecognitionEngine();
    TRecognitionEngine(const TRecognitionEngine&) = delete;
    TRecognitionEngine& operator=(const TRecognitionEngine&) = delete;

    void InstallRecognizerProcs(TProcedures procedures) { procedures_ = std::move(procedures); }
    // Run on the main thread at the start of every pass, in this order.
    void InstallNetworkRebuilders(std::function<void()> text, std::function<void()> commands,
                                  std::function<void()> items)
    {
        rebuilders_ = {std::move(text), std::move(commands), std::move(items)};
    }
    // Loads the library and its model, dictionary and networks. The files must stay while the engine lives.
    void RecognizerInit(const TRecInitData& data, TSpeechFiles& files);
    // Stops and frees everything, and closes the library.
    void RecognizerFree();
    bool IsInitialized() const { return initialized_; }

    // False while a pass is active, or when the driver cannot start.
    bool RecognizerStartRecognizing(TMicAudioDriver& driver, bool continuous);
    void RecognizerStopRecognizing(bool wait);
    bool RecognizerIsRunning() const { return activePass_ != nullptr; }
    // Whether a pass is still inside the library.
    bool IsPassInLibrary() const;

    // Listens for one utterance; the calibration procedure follows when it is over.
    void CalibrateSpeechLevel(TMicAudioDriver& driver, std::function<void()> done = {});

    void SetRecognitionPriority(bool normal);
    void SetRecognizerOptions(uint8_t options) { options_ = options; }

    TRecDictionary& Dictionary() { return dictionary_; }
    TMainNetwork& MainNetwork() { return *main_; }
    TVocaro& Vocaro() { return *vocaro_; }

    struct TPass;

private:
    struct TCall;
    struct TCalibrateThread;

    void StartPassThread(TPass& pass, TMicAudioDriver& driver);
    void FinishSinglePass(TPass& pass, TMicAudioDriver& driver);
    void RunPass(TPass& pass);
    void RunUtterances(TPass& pass, HapiRec recogniser, HapiRes intermediate, HapiRes final);
    int Evaluate(TPass& pass, HapiRes result);
    void EvaluatePartial(TPass& pass, HapiRes result);
    // On the main thread, to the results procedure.
    void HandOver(TPass& pass, TRecognitionResults& results, bool final);
    int EvaluateFinal(TPass& pass, HapiRes result, const std::function<bool()>& terminated);
    void HearAgainAsContent(TPass& pass, HapiRec recogniser, const std::function<bool()>& terminated);
    std::vector<int16_t> UtteranceSamples(const TPass& pass) const;
    void KeepUtteranceSamples(TPass& pass, TRecognitionResults& results);
    bool IsOneLevelHeld(const TPass& pass) const;
    void EvaluateWords(HapiRes result, TRecognitionResults& results);
    std::vector<TPhoneScore> PhoneScores(HapiRes result, int word) const;
    static void LeaveOutPauses(HapiRes result, int word, const std::vector<TPhoneScore>& phones, double& start,
                               double& end);
    void TracePath(HapiRes result);
    // On the worker: runs on the main thread and waits. False when the pass was stopped meanwhile.
    bool Synchronize(TPass& pass, std::function<void()> call);
    void RunPendingCalls();
    void DropPass(std::shared_ptr<TPass> pass);
    void JoinEndedPasses(bool all);
    void EndPassByItself(TPass& pass);
    void ConnectDriver(TMicAudioDriver& driver);
    void CommandNotification();
    void ReportError(const QString& message);
    void FinishCalibration();

    bool initialized_ = false;
    TProcedures procedures_;
    std::array<std::function<void()>, 3> rebuilders_;
    TRecDictionary dictionary_;
    TNetworkContext context_;
    HapiHMMSet hmmSet_ = nullptr;
    std::unique_ptr<TGarbageModel> garbage_;
    std::unique_ptr<TMainNetwork> main_;
    std::unique_ptr<TVocaro> vocaro_;
    std::unique_ptr<TUtteranceReplay> replay_;
    TRecognitionResults passResults_;
    uint8_t options_ = KeepSamples | KeepSamplesAlways;
    int callbackInterval_ = 5;
    bool normalPriority_ = false;
    TMicAudioDriver* currentDriver_ = nullptr;
    bool finished_ = false;

    std::mutex runLock_;
    mutable std::mutex callLock_;
    std::condition_variable callDone_;
    std::deque<std::shared_ptr<TCall>> calls_;
    std::shared_ptr<TCall> runningCall_;
    std::shared_ptr<TPass> activePass_;
    std::vector<std::shared_ptr<TPass>> endedPasses_;
    std::unique_ptr<TCalibrateThread> calibration_;
    QObject mainThread_;
};
