// A screen stage whose screens use the real recognizer, handed to them as the frame hands it, and the tests that
// speak to such screens through the test microphone.
#pragma once

#include "speech/Recognizer.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <gtest/gtest.h>

#include <memory>

class TScreenSpeech : public IScreenRecognizer
{
public:
    explicit TScreenSpeech(TRecognizer& recognizer) : recognizer_(recognizer) {}

    void ResetForScreen() override
    {
        recognizer_.ClearCommands();
        recognizer_.CommandsChanged();
        recognizer_.ClearItems();
        recognizer_.ClearExpectedText();
    }
    void DetachFromScreen() override
    {
        ResetForScreen();
        recognizer_.SetRecordWave(false);
        recognizer_.SetPanel(nullptr);
        recognizer_.OnCommand = {};
        recognizer_.OnItem = {};
        recognizer_.OnWave = {};
        recognizer_.OnStart = {};
        recognizer_.OnCommandStatus = {};
    }
    void Start() override { recognizer_.Start(false); }
    void Stop() override { recognizer_.Stop(true); }
    bool IsActive() const override { return recognizer_.IsActive(); }
    void SetActive(bool active) override { recognizer_.SetActive(active); }
    void SetIndicator(IRecognitionIndicator* indicator) override { recognizer_.SetIndicator(indicator); }
    void AddCommands(const QStringList& phrases, Command command) override
    {
        recognizer_.AddCommands(phrases, {}, int(command));
    }
    void CommandsChanged() override { recognizer_.CommandsChanged(); }
    void SetCommandEvent(std::function<void(Command)> handler) override
    {
        recognizer_.OnCommand = [handler](int tag) { handler(Command(tag)); };
    }
    void AddItem(const QString& text, int data) override { recognizer_.AddItem(text, data); }
    void ClearItems() override { recognizer_.ClearItems(); }
    void ItemsChanged() override { recognizer_.ItemsChanged(); }
    void SetItemEvent(std::function<void(int, float)> handler) override { recognizer_.OnItem = std::move(handler); }
    bool IsRecognizing() const override { return recognizer_.IsRecognizing(); }

private:
    TRecognizer& recognizer_;
};

class TSpokenStage : public TScreenStage
{
public:
    using TScreenStage::TScreenStage;
    IScreenRecognizer* Recognizer() override { return Real.get(); }
    std::unique_ptr<TScreenSpeech> Real;
};

// The recognizer listens with the speech data and "computer" as its activator; any error it reports fails the test.
class TSpokenScreenTest : public testing::Test
{
protected:
    // The speech data may bring tables that the screens read too; the content is the stage's.
    explicit TSpokenScreenTest(const TContainerWriter& speechData, const std::string& content = Folder(200),
                               Layout layout = Layout::FaceLift)
        : stage(layout, content)
    {
        stage.Course.Patch(speechData);
        recognizer.SetActivator("computer");
        recognizer.HookAudioPlayers({&stage.Players.SndSyncPlayer,
                                     &stage.Players.SndAsyncPlayer,
                                     &stage.Players.SlowPlayer,
                                     &stage.Players.AudioPlayer,
                                     {}});
        recognizer.OnError = [this](const QString& message) { errors_ << message; };
        recognizer.OnResults = [this] { ++results_; };
        recognizer.Initialize(0);
        stage.Real = std::make_unique<TScreenSpeech>(recognizer);
    }
    ~TSpokenScreenTest() override { EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString(); }

    QString Say(const QString& text) { return SpokenSentence(text, folder.Path()); }
    // Speaks the WAV file into the microphone once the recognizer listens, since what is said before is lost as it
    // would be for the learner, and waits for its final result of what it heard.
    bool Hear(const QString& wav)
    {
        if (!WaitFor([&] { return recognizer.IsRecognizing(); }))
            return false;
        const int before = results_;
        server.SpeakFile(wav);
        return WaitFor([&] { return results_ > before && recognizer.Results().Count() > 0; }, 60'000);
    }

    TSoundServer server;
    TTempFolder folder;
    TSpokenStage stage;
    TRecognizer recognizer;

private:
    int results_ = 0;
    QStringList errors_;
};
