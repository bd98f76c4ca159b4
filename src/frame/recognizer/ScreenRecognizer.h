// What the screens see of the recognizer: commands, items and the voice-command panel, tied to one screen at a time.
#pragma once

#include "screens/base/ScreenHost.h"

class TRecognizer;

class TScreenRecognizer : public IScreenRecognizer
{
public:
    explicit TScreenRecognizer(TRecognizer& recognizer) : recognizer_(recognizer) {}

    void ResetForScreen() override;
    void DetachFromScreen() override;
    void Start() override;
    void Stop() override;
    bool IsActive() const override;
    void SetActive(bool active) override;
    void SetIndicator(IRecognitionIndicator* indicator) override;
    void AddCommands(const QStringList& phrases, Command command) override;
    void CommandsChanged() override;
    void SetCommandEvent(std::function<void(Command)> handler) override;
    void AddItem(const QString& text, int data) override;
    void ClearItems() override;
    void ItemsChanged() override;
    void SetItemEvent(std::function<void(int data, float confidence)> handler) override;
    bool IsRecognizing() const override;
    bool IsSpeechUnderWay() const override;

private:
    TRecognizer& recognizer_;
};
