// A label for a short list written with "|" between its items. It shows commas in their place, ends a text that is
// too long with an ellipsis, and can then offer the whole text as a tooltip.
#pragma once

#include "platform/gui/Control.h"

#include <functional>

class TListLabel : public TCustomControl
{
public:
    explicit TListLabel(QWidget* parent = nullptr) : TCustomControl(parent) {}

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The caption as it is shown.
    QString DisplayText() const;
    // The room that the whole text needs; with WordBreak, at the label's present width.
    TSize TextSize() const;
    void AdjustSize() { resize(ToQSize(TextSize())); }

    // Set these before the caption.
    bool BoldFirstItem = false;
    bool HintAsTooltip = false;
    bool KeepBar = false; // counts only without BoldFirstItem
    TTextFormat Format;   // alignment and WordBreak

    std::function<void()> OnClick;

protected:
    void Paint() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qsizetype BoldLength() const;
    TFont BoldFont() const;

    QString caption_;
};
