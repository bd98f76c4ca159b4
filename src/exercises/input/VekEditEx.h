// The single-line editor of a typed gap, with the accent aid. Tab and Return ask its parent for the next gap.
#pragma once

#include "base/VekTypes.h"

#include <QLineEdit>

class TIntlKeyMap;

// Tab or Return, with which the learner moves on, or back while Shift is held.
bool IsSteppingKey(const QKeyEvent& press);

class TVekEdit : public QLineEdit
{
public:
    explicit TVekEdit(QWidget* parent);

    void SetKeyboardLanguage(TLanguage language);

protected:
    bool event(QEvent* event) override;

private:
    TIntlKeyMap* strip_;
};
