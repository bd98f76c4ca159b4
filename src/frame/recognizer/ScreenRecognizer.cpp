#include "frame/recognizer/ScreenRecognizer.h"

#include "speech/Recognizer.h"

// What the last screen listened for stays in the recognizer's networks until they are rebuilt.
void TScreenRecognizer::ResetForScreen()
{
    recognizer_.ClearCommands();
    recognizer_.ClearItems();
    recognizer_.ClearExpectedText();
    recognizer_.ItemsChanged();
    recognizer_.CommandsChanged();
    recognizer_.ResetNetworkText();
}

void TScreenRecognizer::DetachFromScreen()
{
    ResetForScreen();
    recognizer_.SetRecordWave(false);
    recognizer_.SetPanel(nullptr);
    recognizer_.OnCommand = {};
    recognizer_.OnCommandStatus = {};
    recognizer_.OnCommandRejected = {};
    recognizer_.OnItem = {};
    recognizer_.OnWave = {};
    recognizer_.OnWordScores = {};
    recognizer_.OnStart = {};
    recognizer_.OnResults = {};
    recognizer_.OnPartialText = {};
    recognizer_.OnCommandText = {};
}

void TScreenRecognizer::Start()
{
    recognizer_.Start(false);
}

void TScreenRecognizer::Stop()
{
    recognizer_.Stop(true);
}

bool TScreenRecognizer::IsActive() const
{
    return recognizer_.IsActive();
}

void TScreenRecognizer::SetActive(bool active)
{
    recognizer_.SetActive(active);
}

void TScreenRecognizer::SetIndicator(IRecognitionIndicator* indicator)
{
    recognizer_.SetIndicator(indicator);
}

void TScreenRecognizer::AddCommands(const QStringList& phrases, Command command)
{
    recognizer_.AddCommands(phrases, {}, int(command));
}

void TScreenRecognizer::CommandsChanged()
{
    recognizer_.CommandsChanged();
}

void TScreenRecognizer::SetCommandEvent(std::function<void(Command)> handler)
{
    if (handler)
        recognizer_.OnCommand = [handler = std::move(handler)](int tag) { handler(static_cast<Command>(tag)); };
    else
        recognizer_.OnCommand = {};
}

void TScreenRecognizer::AddItem(const QString& text, int data)
{
    recognizer_.AddItem(text, data);
}

void TScreenRecognizer::ClearItems()
{
    recognizer_.ClearItems();
}

void TScreenRecognizer::ItemsChanged()
{
    recognizer_.ItemsChanged();
}

void TScreenRecognizer::SetItemEvent(std::function<void(int data, float confidence)> handler)
{
    static_assert(IScreenRecognizer::NoItem == TRecognizer::NoItem);
    recognizer_.OnItem = std::move(handler);
}

bool TScreenRecognizer::IsRecognizing() const
{
    return recognizer_.IsRecognizing();
}

bool TScreenRecognizer::IsSpeechUnderWay() const
{
    return recognizer_.IsSpeechUnderWay();
}
