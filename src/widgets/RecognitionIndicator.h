// How the speech recognizer shows what it is doing. All calls come on the main thread.
#pragma once

class QString;

class IRecognitionIndicator
{
public:
    // The least confidence that marks a command as understood.
    static constexpr int RightFrom = 50;

    virtual ~IRecognitionIndicator() = default;

    // Both in percent.
    virtual void ShowConfidence(int percent) = 0;
    virtual void SetLevel(int level) = 0;
    // The command that was recognized.
    virtual void ShowText(const QString& text) = 0;
    virtual void SetListening(bool listening) = 0;
    virtual void SetInactive(bool inactive) = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual bool WantsLevel() const = 0;
};
