// The buttons in the header of a word card: the eye that turns the card, and the one that chooses the word's genders.
#pragma once

#include "platform/gui/Control.h"

#include <QMenu>
#include <QToolButton>

#include <functional>

class TEyeDisplay : public TCustomControl
{
public:
    TEyeDisplay(QWidget* parent, TPoint position);

    void SetClosed(bool closed);

    std::function<void()> OnClick;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool closed_ = false;
};

// Its menu offers the genders of the course language, of which a word may have several.
class TGenderButton : public QToolButton
{
public:
    TGenderButton(QWidget* parent, TPoint position);

    int GenderFlags() const { return genderFlags_; }
    void SetGenderFlags(int flags);

    std::function<void()> OnChange;

private:
    QMenu genderPopupMenu_{this};
    int genderFlags_ = 0;
};
