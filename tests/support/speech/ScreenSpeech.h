// A screen stage whose screens use the real recognizer, handed to them as the frame hands it, and the tests that
// speak to such screens through the test microphone.
#pragma once

#include "frame/recognizer/ScreenRecognizer.h"
#include "speech/Recognizer.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The frame's own wrapper, as the Player hands it to its screens. The test's handlers outlive each screen, as the
// frame's own do.
class TScreenSpeech : public TScreenRecognizer
{
public:
    TScreenSpeech(TRecognizer& recognizer, std::function<void(TRecognizer&)> listen)
        : TScreenRecognizer(recognizer), recognizer_(recognizer), listen_(std::move(listen))
    {
        listen_(recognizer_);
    }
    void DetachFromScreen() override
    {
        TScreenRecognizer::DetachFromScreen();
        listen_(recognizer_);
    }

private:
    TRecognizer& recognizer_;
    std::function<void(TRecognizer&)> listen_;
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
        recognizer.Initialize(0);
        stage.Real = std::make_unique<TScreenSpeech>(recognizer, [this](TRecognizer& speech) {
            speech.OnResults = [this] { ++results_; };
            speech.OnCommandText = [this](const QString&, int) { ++finalResults_; };
        });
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
    // Speaks the WAV file once the recognizer listens for what it was last given, and waits for its final result,
    // which may hold no words.
    bool HearAnyResult(const QString& wav)
    {
        if (!WaitFor([&] { return recognizer.IsRecognizing() && !recognizer.IsChangePending(); }))
            return false;
        const int before = finalResults_;
        server.SpeakFile(wav);
        return WaitFor([&] { return finalResults_ > before; }, 60'000);
    }

    TSoundServer server;
    TTempFolder folder;
    TSpokenStage stage;
    TRecognizer recognizer;

private:
    // Partial and final results, and the final ones alone.
    int results_ = 0;
    int finalResults_ = 0;
    QStringList errors_;
};
