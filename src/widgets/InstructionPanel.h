// Shows a screen's instruction beside the tutor, in a speech bubble or a rounded panel. While a comment with a
// transcription plays, it shows that instead.
#pragma once

#include "platform/gui/Control.h"

#include <QTimer>

class TInstructionPanel : public TCustomControl
{
public:
    // It takes its place in the current layout, and lets the screen's background show through.
    explicit TInstructionPanel(QWidget* parent);

    // Null clears.
    void SetInstruction(const QStringList* lines);
    void SetTranscription(const QStringList* lines);
    const QString& ShownText() const { return shownText_; }

    void SetMinWidth(int width) { minWidth_ = width; }
    // The least width, from the minimum on, at which the text fits; at most that of the screen.
    int RequiredWidth() const;
    // With AutoWidth, gives the text the width that it requires.
    void UpdateWidth();

    bool AutoWidth = false;
    int BubbleWidth = 305;

protected:
    void Paint() override;

private:
    void Show(const QString& text);
    // An instruction held back for a transcription that did not come, once the tutor has nothing more queued.
    void ShowHeldBackInstruction();
    int TextHeight(const TFont& font, int width) const;
    void PaintBubble();
    void PaintText();

    TRect textRect_;
    int minWidth_;
    QString instruction_;
    QString transcription_;
    QString shownText_;
    QTimer heldBack_;
};
