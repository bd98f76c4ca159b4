#include "speech/Engine.h"

#include "base/DebugIF.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/PostedCall.h"
#include "speech/HeldSound.h"
#include "speech/MicDriver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <latch>

struct TRecognitionEngine::TPass
{
    TMicAudioDriver* Driver = nullptr;
    bool Continuous = true;
    // Set under callLock_.
    bool Terminated = false;
    std::atomic<bool> InLibrary = false;
    std::atomic<bool> Ended = false;
    QString ErrorText;
    bool Fatal = false;
    HapiRes Intermediate = nullptr;
    HapiRes Final = nullptr;
    // The utterance just heard is to be heard again against the content alone.
    bool HearAgain = false;
    // Opened once the main thread has made the thread the driver's reader.
    std::latch Released{1};
    std::thread Thread;
};

struct TRecognitionEngine::TCall
{
    TPass* Pass = nullptr;
    std::function<void()> Function;
    bool Done = false;
    bool Cancelled = false;
};

struct TRecognitionEngine::TCalibrateThread
{
    TMicAudioDriver* Driver = nullptr;
    HapiCalibration Result{};
    QString ErrorText;
    std::function<void()> Done;
    std::latch Released{1};
    std::thread Thread;
};

namespace {

thread_local TRecognitionEngine::TPass* CurrentPass = nullptr;
// How often a caller that waits for a single pass runs what the pass hands to the main thread.
constexpr std::chrono::milliseconds SinglePassPoll(10);

void SetThreadPriority(std::thread& thread, bool normal)
{
    // Lower than the players, so that sound never stutters while a pass decodes.
    sched_param parameters{};
    pthread_setschedparam(thread.native_handle(), normal ? SCHED_OTHER : SCHED_BATCH, &parameters);
}

// The library's status becomes the pass's error, which ends it.
void ShowHapiFatalError(TRecognitionEngine::TPass& pass)
{
    std::string buffer(HapiStatusSize, '\0');
    Hapi().hapiCurrentStatus(buffer.data());
    buffer.resize(std::strlen(buffer.c_str()));
    if (buffer.empty())
        return;
    pass.ErrorText = "A fatal error occured!\r\rHAPI message is: " + FromHapiText(buffer.c_str());
    pass.Fatal = true;
}

} // namespace

TRecognitionEngine::TRecognitionEngine() = default;

TRecognitionEngine::~TRecognitionEngine()
{
    try {
        RecognizerFree();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void TRecognitionEngine::RecognizerInit(const TRecInitData& data, TSpeechFiles& files)
{
    if (initialized_)
        return;
    LoadHapiLibrary();
    initialized_ = true;
    try {
        files.Register();
        HapiCall(Hapi().hapiInitHAPI, ToHapiText(data.ConfigName).c_str(), &HapiErrorCallback);
        const auto override = [](const char* key, const QString& value) {
            if (!value.isEmpty())
                HapiCheck(Hapi().hapiOverrideConfStr, key, ToHapiText(value).c_str());
        };
        override("DICTFILE", data.UserDictName);
        override("HMMLIST", data.TriListName);
        override("MMF", data.TriMmfName);
        dictionary_.LoadMainDictionary();
        hmmSet_ = HapiCheck(Hapi().hapiCreateHMMSetObject);
        if (data.NoCompiledLists)
            HapiCheck(Hapi().hapiHMMSetOverrideHMMFile, hmmSet_, ToHapiText(data.TriMmfName).c_str());
        HapiCheck(Hapi().hapiHMMSetInitialise, hmmSet_);

        context_.Dictionary = &dictionary_;
        context_.HmmSet = hmmSet_;
        context_.Trace = [this](const QString& text) {
            if (procedures_.Trace)
                procedures_.Trace(text);
        };
        context_.IsPassRunning = [this] { return IsPassInLibrary(); };
        garbage_ = std::make_unique<TGarbageModel>(context_);
        context_.Garbage = garbage_.get();
        main_ = std::make_unique<TMainNetwork>(context_, "Main");
        vocaro_ = std::make_unique<TVocaro>(context_, "Vocaro");
        context_.Vocaro = vocaro_.get();
        context_.Main = main_.get();
        vocaro_->AddUser(main_.get());
        vocaro_->AddIgnoredWord("#GB");
        SetRecognizerErrorHook([this] {
            if (CurrentPass)
                CurrentPass->Fatal = true;
            else if (QCoreApplication::instance() && QThread::currentThread() == mainThread_.thread())
                RecognizerStopRecognizing(false);
        });
    } catch (...) {
        RecognizerFree();
        throw;
    }
}

void TRecognitionEngine::RecognizerFree()
{
    if (!initialized_)
        return;
    TracePoint("RecognizerFree #1");
    RecognizerStopRecognizing(true);
    if (calibration_ && calibration_->Thread.joinable()) {
        if (calibration_->Driver)
            calibration_->Driver->Stop();
        calibration_->Thread.join();
    }
    calibration_.reset();
    TracePoint("RecognizerFree #2");
    SetRecognizerErrorHook({});
    initialized_ = false;
    if (vocaro_ && main_)
        vocaro_->RemoveUser(main_.get());
    context_.Main = nullptr;
    main_.reset();
    vocaro_.reset();
    garbage_.reset();
    passResults_.Clear();
    const HapiNet net = std::exchange(context_.Net, nullptr);
    const HapiNet contentNet = std::exchange(context_.ContentNet, nullptr);
    context_ = {};
    if (IsHapiLoaded()) {
        replay_.reset();
        for (const HapiNet held : {net, contentNet})
            if (held)
                Hapi().hapiDeleteNetObject(held);
        dictionary_.Free();
        if (hmmSet_)
            Hapi().hapiDeleteHMMSetObject(std::exchange(hmmSet_, nullptr));
        Hapi().hapiCloseHAPI();
        RaiseKeptCallbackException();
    }
    UnloadHapiLibrary();
}

bool TRecognitionEngine::IsPassInLibrary() const
{
    const std::lock_guard lock(callLock_);
    if (activePass_ && activePass_->InLibrary)
        return true;
    return std::ranges::any_of(endedPasses_, [](const auto& pass) { return pass->InLibrary.load(); });
}

bool TRecognitionEngine::RecognizerStartRecognizing(TMicAudioDriver& driver, bool continuous)
{
    TracePoint("RecognizerStartRecognizing: Enter #1");
    if (activePass_)
        return false;
    JoinEndedPasses(false);
    finished_ = false;
    currentDriver_ = &driver;
    ConnectDriver(driver);
    TracePoint("RecognizerStartRecognizing: Enter #2");
    if (!driver.Start()) {
        driver.Stopped = true;
        return false;
    }
    if (!initialized_) {
        driver.Stop();
        RaiseRecognizerError("Recognizer is not initialized");
    }
    auto pass = std::make_shared<TPass>();
    pass->Driver = &driver;
    pass->Continuous = continuous;
    if (procedures_.Start)
        procedures_.Start();
    {
        const std::lock_guard lock(callLock_);
        activePass_ = pass;
    }
    StartPassThread(*pass, driver);
    if (!continuous)
        FinishSinglePass(*pass, driver);
    TracePoint("RecognizerStartRecognizing: Leave");
    return true;
}

// The main thread names the reader before the thread runs: a stopped pass whose thread runs only after this one must
// not take the sound back.
void TRecognitionEngine::StartPassThread(TPass& pass, TMicAudioDriver& driver)
{
    pass.Thread = std::thread([this, &pass] {
        pass.Released.wait();
        RunPass(pass);
    });
    driver.ReaderThreadId = pass.Thread.get_id();
    SetThreadPriority(pass.Thread, normalPriority_);
    pass.Released.count_down();
}

// A pass that is not continuous ends with its one utterance, and the caller waits for it.
void TRecognitionEngine::FinishSinglePass(TPass& pass, TMicAudioDriver& driver)
{
    while (!pass.Ended) {
        RunPendingCalls();
        std::this_thread::sleep_for(SinglePassPoll);
    }
    pass.Thread.join();
    const QString error = pass.ErrorText;
    driver.Stop();
    {
        const std::lock_guard lock(callLock_);
        activePass_.reset();
    }
    finished_ = true;
    CommandNotification();
    RaiseRecognizerError(error);
}

void TRecognitionEngine::RecognizerStopRecognizing(bool wait)
{
    TracePoint("RecognizerStopRecognizing: Enter");
    std::shared_ptr<TPass> pass;
    {
        const std::lock_guard lock(callLock_);
        pass = std::move(activePass_);
    }
    if (pass) {
        finished_ = true;
        TracePoint("RecognizerStopRecognizing: ActiveRecThread.Terminate");
        DropPass(pass);
        if (currentDriver_)
            currentDriver_->Stop();
        TracePoint("RecognizerStopRecognizing: ActiveRecThread := nil");
        CommandNotification();
    }
    if (wait)
        JoinEndedPasses(true);
    TracePoint("RecognizerStopRecognizing: Leave");
}

void TRecognitionEngine::DropPass(std::shared_ptr<TPass> pass)
{
    const std::lock_guard lock(callLock_);
    pass->Terminated = true;
    for (const auto& call : calls_)
        if (call->Pass == pass.get())
            call->Cancelled = true;
    std::erase_if(calls_, [](const auto& call) { return call->Cancelled; });
    // A handler of this pass that stops it lets the worker go on, so that it can be waited for.
    if (runningCall_ && runningCall_->Pass == pass.get())
        runningCall_->Cancelled = true;
    callDone_.notify_all();
    endedPasses_.push_back(std::move(pass));
}

void TRecognitionEngine::JoinEndedPasses(bool all)
{
    std::vector<std::shared_ptr<TPass>> passes;
    {
        const std::lock_guard lock(callLock_);
        for (auto& pass : endedPasses_)
            if (all || pass->Ended)
                passes.push_back(pass);
        std::erase_if(endedPasses_, [&](const auto& pass) { return std::ranges::find(passes, pass) != passes.end(); });
    }
    for (const auto& pass : passes)
        if (pass->Thread.joinable())
            pass->Thread.join();
}

void TRecognitionEngine::EndPassByItself(TPass& pass)
{
    {
        const std::lock_guard lock(callLock_);
        if (activePass_.get() != &pass)
            return;
        endedPasses_.push_back(std::move(activePass_));
    }
    pass.Driver->Stop();
    finished_ = true;
    CommandNotification();
}

void TRecognitionEngine::ConnectDriver(TMicAudioDriver& driver)
{
    // Once for each driver: a stopped pass may still be reading from it.
    if (driver.OnLevel)
        return;
    driver.OnLevel = [this](float level) {
        QMetaObject::invokeMethod(&mainThread_, PostedCall([this, level] {
            if (procedures_.Level && activePass_)
                procedures_.Level(level);
        }));
    };
    driver.OnDeviceError = [this](const QString& text) { ReportError(text); };
}

void TRecognitionEngine::CommandNotification()
{
    if (procedures_.Command && vocaro_)
        procedures_.Command(vocaro_->Status, finished_);
    finished_ = false;
}

void TRecognitionEngine::SetRecognitionPriority(bool normal)
{
    normalPriority_ = normal;
    const std::lock_guard lock(callLock_);
    if (activePass_ && activePass_->Thread.joinable())
        SetThreadPriority(activePass_->Thread, normal);
}

bool TRecognitionEngine::Synchronize(TPass& pass, std::function<void()> function)
{
    auto call = std::make_shared<TCall>();
    call->Pass = &pass;
    call->Function = std::move(function);
    {
        const std::lock_guard lock(callLock_);
        if (pass.Terminated)
            return false;
        calls_.push_back(call);
    }
    QMetaObject::invokeMethod(&mainThread_, PostedCall([this] { RunPendingCalls(); }), Qt::QueuedConnection);
    std::unique_lock lock(callLock_);
    callDone_.wait(lock, [&] { return call->Done || call->Cancelled; });
    return call->Done && !pass.Terminated;
}

void TRecognitionEngine::RunPendingCalls()
{
    for (;;) {
        std::shared_ptr<TCall> call;
        {
            const std::lock_guard lock(callLock_);
            if (calls_.empty() || runningCall_)
                return;
            call = calls_.front();
            calls_.pop_front();
            runningCall_ = call;
        }
        try {
            call->Function();
        } catch (const std::exception& error) {
            ReportError(QString::fromUtf8(error.what()));
        }
        {
            const std::lock_guard lock(callLock_);
            call->Done = true;
            runningCall_.reset();
        }
        callDone_.notify_all();
    }
}

void TRecognitionEngine::ReportError(const QString& message)
{
    if (message.isEmpty())
        return;
    if (procedures_.Error)
        procedures_.Error(message);
    else
        ShowRecognizerMessage(message);
}

void TRecognitionEngine::RunPass(TPass& pass)
{
    CurrentPass = &pass;
    TracePoint("TRecognizerThread.Execute: Enter");
    HapiRec recogniser = nullptr;
    {
        const std::lock_guard run(runLock_);
        try {
            recogniser = HapiCheck(Hapi().hapiCreateRecObject, int32_t(HapiObjectKind), int32_t(HapiRecMode), hmmSet_,
                                   static_cast<HapiNet>(nullptr));
            pass.Intermediate = HapiCheck(Hapi().hapiCreateResObject, recogniser, int32_t(HapiMaskPartial));
            pass.Final = HapiCheck(Hapi().hapiCreateResObject, recogniser, int32_t(HapiMaskFinal));
            HapiCheck(Hapi().hapiResSetAttachment, pass.Intermediate, static_cast<void*>(&pass));
            HapiCheck(Hapi().hapiResSetAttachment, pass.Final, static_cast<void*>(&pass));
            HapiCheck(Hapi().hapiRecInitialise, recogniser);
            TracePoint("TRecognizerThread.Execute: #1");
            if (Synchronize(pass, [this] {
                    passResults_.Clear();
                    for (const auto& rebuild : rebuilders_)
                        if (rebuild)
                            rebuild();
                })) {
                pass.InLibrary = true;
                RunUtterances(pass, recogniser, pass.Intermediate, pass.Final);
            }
        } catch (const std::exception& error) {
            pass.ErrorText = QString::fromUtf8(error.what());
        }
        TracePoint("TRecognizerThread.Execute: #5");
        // The learner hears of a failure even when the pass has been stopped meanwhile.
        if (!pass.ErrorText.isEmpty())
            QMetaObject::invokeMethod(&mainThread_, PostedCall([this, text = pass.ErrorText] { ReportError(text); }));
        if (pass.Continuous)
            Synchronize(pass, [this, &pass] { EndPassByItself(pass); });
        --pass.Driver->StopCount;
        for (HapiRes* result : {&pass.Final, &pass.Intermediate})
            if (*result)
                Hapi().hapiDeleteResObject(std::exchange(*result, nullptr));
        if (recogniser)
            Hapi().hapiDeleteRecObject(recogniser);
        pass.InLibrary = false;
    }
    TracePoint("TRecognizerThread.Execute: Leave");
    CurrentPass = nullptr;
    pass.Ended = true;
}

void TRecognitionEngine::RunUtterances(TPass& pass, HapiRec recogniser, HapiRes intermediate, HapiRes final)
{
    HapiCoder coder = pass.Driver->Coder();
    const auto terminated = [&] {
        const std::lock_guard lock(callLock_);
        return pass.Terminated;
    };
    const auto fatal = [&](int result) {
        if (result >= 0)
            return false;
        ShowHapiFatalError(pass);
        pass.Fatal = true;
        return true;
    };
    TracePoint("TRecognizerThread.Execute: #2");
    if (fatal(HapiCall(Hapi().hapiCoderResetSession, coder)))
        return;
    while (!terminated() && !pass.Fatal) {
        vocaro_->Status = VocaroStatus::NothingEvaluated;
        if (fatal(HapiCall(Hapi().hapiCoderPrepare, coder)) ||
            fatal(HapiCall(Hapi().hapiSourceStart, pass.Driver->CreateHapiSource())))
            break;
        TracePoint("TRecognizerThread.Execute: #3");
        if (!terminated()) {
            static thread_local TRecognitionEngine* Engine = nullptr;
            Engine = this;
            const auto callback = +[](HapiRes result) -> int32_t {
                try {
                    return Engine->Evaluate(*CurrentPass, result);
                } catch (const std::exception& error) {
                    CurrentPass->ErrorText = QString::fromUtf8(error.what());
                    return -1;
                }
            };
            if (const int32_t recognised = HapiCall(Hapi().hapiRecRecognise, recogniser, context_.Net, coder, final,
                                                    int32_t(callbackInterval_), intermediate, callback);
                recognised < 0) {
                HapiCall(Hapi().hapiSourceStop, pass.Driver->CreateHapiSource());
                // The library refuses the next utterance alike, as where the main network was never built: the pass
                // ends and says why rather than asking again and again.
                if (!terminated() && pass.ErrorText.isEmpty())
                    fatal(recognised);
            }
        }
        TracePoint("TRecognizerThread.Execute: #4");
        if (fatal(HapiCall(Hapi().hapiCoderComplete, coder)))
            break;
        if (std::exchange(pass.HearAgain, false) && !terminated())
            HearAgainAsContent(pass, recogniser, terminated);
        if (!pass.ErrorText.isEmpty())
            pass.Fatal = true;
        if (!pass.Continuous)
            break;
    }
}

int TRecognitionEngine::Evaluate(TPass& pass, HapiRes result)
{
    if (HapiCall(Hapi().hapiResGetAttachment, result) != &pass)
        throw ERecognizer("RecCallBack: Attachment failed");
    const auto terminated = [&] {
        const std::lock_guard lock(callLock_);
        return pass.Terminated;
    };
    int answer = 0;
    if (terminated())
        answer = -1;
    else if (result == pass.Intermediate)
        EvaluatePartial(pass, result);
    else
        answer = EvaluateFinal(pass, result, terminated);
    HapiCall(Hapi().hapiResClear, result);
    return answer;
}

void TRecognitionEngine::EvaluatePartial(TPass& pass, HapiRes result)
{
    std::string buffer(HapiStatusSize, '\0');
    HapiCall(Hapi().hapiResTraceInfo, result, int32_t(HapiTraceText), int32_t(HapiStatusSize), buffer.data());
    buffer.resize(std::strlen(buffer.c_str()));
    if (buffer.empty())
        return;
    TRecognitionResults results;
    results.Add(FromHapiText(buffer.c_str()), {}, 0, 0, 0);
    HandOver(pass, results, false);
}

void TRecognitionEngine::HandOver(TPass& pass, TRecognitionResults& results, bool final)
{
    Synchronize(pass, [this, &results, final] {
        results.MoveTo(passResults_);
        if (procedures_.Results)
            procedures_.Results(passResults_, final);
    });
}

// -1 when a voice command was heard, which ends the utterance's evaluation.
int TRecognitionEngine::EvaluateFinal(TPass& pass, HapiRes result, const std::function<bool()>& terminated)
{
    TracePath(result);
    TRecognitionResults results;
    int answer = 0;
    bool evaluated = false;
    if (vocaro_->Enabled() && vocaro_->CheckCommand(result, results)) {
        answer = -1;
        evaluated = true;
        // A few phones of a sentence said with faults pass for the activator and a short command, garbage taking the
        // rest; the activator is then refused, and the learner, who said the sentence, is owed its score. A saying
        // that is mostly the activator and a command is one, said too poorly to run or after a word such as "yes"
        // with no pause, and no answer to score. Noise may pass for them too, the garbage holding one sound for the
        // rest: heard again, it would be forced onto the sentence's words, and scored it would replace the learner's
        // stored result with that of a rumble.
        if (CheckPointProc && vocaro_->Status == VocaroStatus::ActivatorRejected)
            TracePoint(Format("RecCallBack: activator refused, its own score %d%s, %s stray speech, %d ms a phone",
                              Percent(vocaro_->ActivatorScore), vocaro_->ActivatorHeld ? " and held" : "",
                              vocaro_->MostlyStraySpeech ? "mostly" : "not mostly",
                              int(std::lround(vocaro_->StrayPhoneMs)))
                           .toStdString());
        if (vocaro_->Status == VocaroStatus::ActivatorRejected && vocaro_->MostlyStraySpeech &&
            !vocaro_->StrayIsAHeldSound() && context_.ContentNet) {
            pass.HearAgain = true;
            return answer;
        }
    } else if (!IsOneLevelHeld(pass)) {
        EvaluateWords(result, results);
        evaluated = results.Count() > 0;
    }
    if ((options_ & KeepSamples) && ((options_ & KeepSamplesAlways) || evaluated))
        KeepUtteranceSamples(pass, results);
    if (!terminated())
        HandOver(pass, results, true);
    return answer;
}

// A noise, a hum or a whistle that passed for speech is forced onto the expected words: scored, it would replace the
// learner's stored result with that of the sound. It is left without words, as silence is.
bool TRecognitionEngine::IsOneLevelHeld(const TPass& pass) const
{
    const double spread = SoundingLevelSpreadDb(UtteranceSamples(pass), pass.Driver->SampleRate());
    const bool held = HeldOneLevel(spread);
    if (held && CheckPointProc)
        TracePoint(Format("RecCallBack: one level held, spread %s dB, no words", QString::number(spread, 'f', 1))
                       .toStdString());
    return held;
}

void TRecognitionEngine::KeepUtteranceSamples(TPass& pass, TRecognitionResults& results)
{
    if (std::vector<int16_t> samples = UtteranceSamples(pass); !samples.empty())
        results.SetSamples(std::move(samples));
}

// Of 16-bit sound only; none otherwise.
std::vector<int16_t> TRecognitionEngine::UtteranceSamples(const TPass& pass) const
{
    const HapiCoder coder = pass.Driver->Coder();
    const int count = HapiCall(Hapi().hapiCoderAccessWave, coder, 1, -1, static_cast<void*>(nullptr));
    std::vector<int16_t> samples;
    if (count > 0 && pass.Driver->BitsPerSample() == 16) {
        samples.resize(static_cast<size_t>(count));
        HapiCall(Hapi().hapiCoderAccessWave, coder, 1, -1, static_cast<void*>(samples.data()));
    }
    return samples;
}

// The same sound against the network without the commands. The command's status stands as it was judged; what this
// hears is handed over as the utterance's words, and none when it hears none.
void TRecognitionEngine::HearAgainAsContent(TPass& pass, HapiRec recogniser, const std::function<bool()>& terminated)
{
    std::vector<int16_t> samples = UtteranceSamples(pass);
    TRecognitionResults results;
    if (!samples.empty()) {
        if (!replay_)
            replay_ = std::make_unique<TUtteranceReplay>();
        const HapiCoder coder = replay_->Play(samples, pass.Driver->SampleRate());
        HapiCheck(Hapi().hapiCoderResetSession, coder);
        HapiCheck(Hapi().hapiCoderPrepare, coder);
        HapiCheck(Hapi().hapiSourceStart, replay_->Source());
        HapiCheck(Hapi().hapiRecRecognise, recogniser, context_.ContentNet, coder, pass.Final,
                  int32_t(callbackInterval_), static_cast<HapiRes>(nullptr), static_cast<HapiRecCallback>(nullptr));
        HapiCheck(Hapi().hapiCoderComplete, coder);
        TracePoint("TRecognizerThread.Execute: heard again against the content alone");
        TracePath(pass.Final);
        EvaluateWords(pass.Final, results);
        HapiCall(Hapi().hapiResClear, pass.Final);
        if (options_ & KeepSamples)
            results.SetSamples(std::move(samples));
    }
    if (!terminated())
        HandOver(pass, results, true);
}

// For diagnosis: the whole path of a final result, with the word scores.
void TRecognitionEngine::TracePath(HapiRes result)
{
    if (!CheckPointProc)
        return;
    const int count = HapiCall(Hapi().hapiResAllOutSyms, result, static_cast<const char**>(nullptr));
    std::vector<const char*> symbols(size_t(std::max(count, 0)) + 1);
    if (count > 0)
        HapiCall(Hapi().hapiResAllOutSyms, result, symbols.data());
    std::string path = "RecCallBack:";
    for (int i = 1; i <= count; ++i)
        path += Format(" %s/%d", FromHapiText(symbols[size_t(i)]),
                       Percent(HapiCall(Hapi().hapiResWordScore, result, i, int32_t(HapiScoreConfidence))))
                    .toStdString();
    TracePoint(path);
}

void TRecognitionEngine::EvaluateWords(HapiRes result, TRecognitionResults& results)
{
    const int count = HapiCall(Hapi().hapiResAllWordIds, result, static_cast<int32_t*>(nullptr));
    if (count <= 0)
        return;
    std::vector<int32_t> words(size_t(count) + 1);
    std::vector<const char*> symbols(size_t(count) + 1);
    HapiCall(Hapi().hapiResAllWordIds, result, words.data());
    HapiCall(Hapi().hapiResAllOutSyms, result, symbols.data());
    int first = 1;
    while (first <= count && dictionary_.IsSpecialWord(FromHapiText(symbols[size_t(first)])))
        ++first;
    if (first > count)
        return;
    if (const int expected = main_->ExpectedFirstWord(); expected > 0 && words[size_t(first)] != expected)
        results.Add(dictionary_.WordName(expected), {}, 0, 0, 0);
    for (int i = first; i <= count; ++i) {
        const QString symbol = FromHapiText(symbols[size_t(i)]);
        if (dictionary_.IsSpecialWord(symbol))
            continue;
        const float wordScore = HapiCall(Hapi().hapiResWordScore, result, i, int32_t(HapiScoreConfidence));
        double start = 0;
        double end = 0;
        HapiCall(Hapi().hapiResWordTimes, result, i, &start, &end);
        const std::vector<TPhoneScore> phones = PhoneScores(result, i);
        LeaveOutPauses(result, i, phones, start, end);
        float mean = 0;
        const QString info = FormatPhoneScores(phones, mean);
        float confidence = wordScore;
        if ((options_ & PhoneConfidence) && mean > wordScore)
            confidence = mean;
        results.Add(symbol, info, confidence, start, end);
    }
}

std::vector<TPhoneScore> TRecognitionEngine::PhoneScores(HapiRes result, int word) const
{
    const int count = HapiCall(Hapi().hapiResAllPhoneIds, result, word, static_cast<int32_t*>(nullptr));
    std::vector<TPhoneScore> phones;
    for (int p = 1; p <= count; ++p) {
        const int id = HapiCall(Hapi().hapiResPhoneId, result, word, p);
        const QString name = FromHapiText(HapiCall(Hapi().hapiDictPhoneName, dictionary_.Handle(), id));
        const bool pause = name == ShortPausePhone;
        phones.push_back(
            {name, pause ? 0.0f : HapiCall(Hapi().hapiResPhoneScore, result, word, p, int32_t(HapiScoreConfidence))});
    }
    return phones;
}

// A word's times leave out the pauses at its ends.
void TRecognitionEngine::LeaveOutPauses(HapiRes result, int word, const std::vector<TPhoneScore>& phones, double& start,
                                        double& end)
{
    const int count = int(phones.size());
    if (count <= 1)
        return;
    double phoneStart = 0;
    double phoneEnd = 0;
    if (phones.back().Phone == ShortPausePhone &&
        HapiCall(Hapi().hapiResPhoneTimes, result, word, count - 1, &phoneStart, &phoneEnd) >= 0)
        end = phoneEnd;
    if (phones.front().Phone == ShortPausePhone &&
        HapiCall(Hapi().hapiResPhoneTimes, result, word, 2, &phoneStart, &phoneEnd) >= 0)
        start = phoneStart;
}

void TRecognitionEngine::CalibrateSpeechLevel(TMicAudioDriver& driver, std::function<void()> done)
{
    if (calibration_)
        return;
    const HapiCoder coder = driver.CreateHapiCoder();
    ConnectDriver(driver);
    driver.SetRecordWave(true);
    driver.ResetRecording();
    if (!driver.Start()) {
        driver.SetRecordWave(false);
        if (done)
            done();
        return;
    }
    calibration_ = std::make_unique<TCalibrateThread>();
    calibration_->Driver = &driver;
    calibration_->Done = std::move(done);
    calibration_->Thread = std::thread([this, coder, calibration = calibration_.get()] {
        calibration->Released.wait();
        try {
            const std::lock_guard run(runLock_);
            calibration->Result = {};
            HapiCheck(Hapi().hapiCoderCalibrateSpeech, coder, &calibration->Result);
        } catch (const std::exception& error) {
            calibration->ErrorText = QString::fromUtf8(error.what());
        }
        QMetaObject::invokeMethod(&mainThread_, PostedCall([this] { FinishCalibration(); }));
    });
    driver.ReaderThreadId = calibration_->Thread.get_id();
    calibration_->Released.count_down();
}

void TRecognitionEngine::FinishCalibration()
{
    if (!calibration_)
        return;
    calibration_->Thread.join();
    const std::unique_ptr<TCalibrateThread> calibration = std::move(calibration_);
    calibration->Driver->SetRecordWave(false);
    calibration->Driver->Stop();
    if (!calibration->ErrorText.isEmpty())
        ReportError(calibration->ErrorText);
    else if (procedures_.Calibration)
        procedures_.Calibration(calibration->Result.noiseLevel, calibration->Result.speechLevel);
    if (calibration->Done)
        calibration->Done();
}
