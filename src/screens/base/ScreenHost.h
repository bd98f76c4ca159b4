// What a course screen needs from above: the plan, the recognizer, the frame's services, and its own end.
#pragma once

#include "base/program/Commands.h"

#include <QStringList>

#include <functional>

class IRecognitionIndicator;
class QMenu;
class TSagiPlan;
class TScreenParts;
class TVekForm;

// What every screen does with the speech recognizer.
class IScreenRecognizer
{
public:
    virtual ~IScreenRecognizer() = default;

    // Forgets the commands, the items and the expected text.
    virtual void ResetForScreen() = 0;
    // The same, and it also stops recording and lets go of the screen's events and result panel.
    virtual void DetachFromScreen() = 0;
    virtual void Start() = 0;
    // Waits for a running pass.
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetIndicator(IRecognitionIndicator* indicator) = 0;
    virtual void AddCommands(const QStringList& phrases, Command command) = 0;
    virtual void CommandsChanged() = 0;
    virtual void SetCommandEvent(std::function<void(Command)> handler) = 0;

    // What the screen waits to hear, such as a line or an answer. Data is the screen's own number for it.
    virtual void AddItem(const QString& text, int data) = 0;
    virtual void ClearItems() = 0;
    // Has the recognizer take the items added so far.
    virtual void ItemsChanged() = 0;
    // After each pass that was not a command: the data of the item heard, with a confidence from 0 to 1, or NoItem
    // and 0.
    static constexpr int NoItem = -1;
    virtual void SetItemEvent(std::function<void(int data, float confidence)> handler) = 0;
    // Listening, or busy with a pass.
    virtual bool IsRecognizing() const = 0;
    // The learner is saying something that has not yet been scored.
    virtual bool IsSpeechUnderWay() const = 0;
};

// The window for a course's further reading.
class IWebMagazine
{
public:
    virtual ~IWebMagazine() = default;

    // The document's name is followed by "#" and the number of a language.
    virtual void ShowDocument(const QString& caption, const QString& document) = 0;
};

class IScreenHost
{
public:
    virtual ~IScreenHost() = default;

    virtual TSagiPlan& Plan() = 0;
    // Asked for in the face-lift layout only. They must outlive every screen.
    virtual TScreenParts& SharedParts() = 0;
    // The menu of the face-lift bar's options button; may be null.
    virtual QMenu* OptionsMenu() = 0;
    // Null without speech recognition.
    virtual IScreenRecognizer* Recognizer() = 0;
    // Null without such a window.
    virtual IWebMagazine* WebMagazine() { return nullptr; }

    // Adds the portal's query parameters.
    virtual QString ExpandPortalUrl(const QString& url) = 0;
    virtual void ShowURL(const QString& url) = 0;
    virtual void OpenDocument(const QString& fileName) = 0;
    virtual void OpenHelp(const QString& topic) = 0;
    virtual void ShowCalibration() = 0;
    // The screen's help topic has changed.
    virtual void UpdateHelpTree() = 0;
    virtual void PrintCurrentNode() = 0;

    // Asked before a screen ends the program.
    virtual bool ConfirmClose() { return true; }
    // The screen has stored its data and is still whole. The host stores the elapsed time and calls FormClose.
    virtual void HandleOnClose(TVekForm& screen) = 0;
    // Follows at once, when none of the screen's handlers is running. The host takes the screen's ModalResult and
    // destroys it, which posts AppMessage::ScreenClosed to its FrameWindow.
    virtual void HandleOnDestroy(TVekForm& screen) = 0;
};
