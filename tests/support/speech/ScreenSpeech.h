// A screen stage whose screens use the real recognizer, handed to them as the frame hands it.
#pragma once

#include "speech/Recognizer.h"
#include "support/screens/ScreenStage.h"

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
