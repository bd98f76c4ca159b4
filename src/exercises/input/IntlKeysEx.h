// Helps to type a foreign language on a keyboard that lacks its letters. While Ctrl is held, a strip above the input
// shows what Ctrl with F1, F2 and so on gives; Ctrl with a base letter gives the language's special letter.
#pragma once

#include "base/VekTypes.h"
#include "platform/gui/Control.h"

class QKeyEvent;

class TIntlKeyMap : public TCustomControl
{
public:
    // It watches that input's keys and focus, and types into it by sending it a key event with the character.
    // isReadOnly is asked at each key.
    TIntlKeyMap(QWidget& input, std::function<bool()> isReadOnly);

    void SetKeyboardLanguage(TLanguage language);
    bool HasPendingDeadKey() const { return !pendingDeadKey_.isNull(); }

protected:
    void Paint() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is used up.
    bool HandleKeyPress(const QKeyEvent& event);
    QChar ShowAndTranslate(int key, bool shifted);
    QChar ComposeDeadKey(int key, bool shifted);
    void ShowStrip();

    QWidget& input_;
    std::function<bool()> isReadOnly_;
    QString keys_;
    QString baseLetters_;
    QString specialLetters_;
    QChar pendingDeadKey_;
};
