// The radio button of the query and trainer screens, drawn like the check boxes of the exercises.
// A caption that does not fit is shown whole as a tooltip.
#pragma once

#include "platform/gui/Control.h"

#include <functional>

class TRadioButtonEx : public TCustomControl
{
public:
    static constexpr int NoGroup = -1;

    explicit TRadioButtonEx(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Checked() const { return checked_; }
    // Checking unchecks the siblings of the same group.
    void SetChecked(bool checked);

    int Group = NoGroup;
    int Index = 0;
    bool AllowUnchecking = false;
    bool ReadOnly = false;
    bool AutoSize = false;
    std::function<void()> OnClick;

protected:
    void Paint() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TSize NeededSize() const;

    QString caption_;
    bool checked_ = false;
};
