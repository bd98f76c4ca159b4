// The base of every widget that draws itself. Its picture is retained: Paint runs only after Invalidate or a resize,
// and whatever is drawn on Canvas() at other times appears too, and can be read back. Input is plain Qt.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"

#include <QWidget>

class TCustomControl : public QWidget
{
public:
    explicit TCustomControl(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    TRect ClientRect() const { return {0, 0, width(), height()}; }
    TRect BoundsRect() const { return FromQRect(geometry()); }
    void SetBounds(const TRect& bounds) { setGeometry(ToQRect(bounds)); }
    TPoint ClientToScreen(TPoint point) const { return FromQPoint(mapToGlobal(ToQPoint(point))); }
    TPoint ScreenToClient(TPoint point) const { return FromQPoint(mapFromGlobal(ToQPoint(point))); }

    // Paint starts on this colour and with this font. With clNone, the default, the parent shows through.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    TCanvas& Canvas();
    // Paint will run before the control is next shown. Use it in place of update().
    void Invalidate();
    // Runs a pending Paint now, even while the control is hidden.
    void Update();
    // Paints now, and shows the result without waiting for the event loop.
    void Repaint();
    // Runs Paint on another canvas, such as a printer's, without the background colour and the child widgets.
    void PaintTo(TCanvas& target, int x = 0, int y = 0);
    bool IsPaintingCopy() const { return copyTarget_ != nullptr; }

protected:
    virtual void Paint() {}
    virtual void FontChanged() {}
    virtual void HandleMessage(TMessage&) {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // These would only show the retained picture again.
    using QWidget::repaint;
    using QWidget::update;

    void FitPicture();

    TBitmap picture_;
    TCanvas canvas_{picture_};
    TCanvas* copyTarget_ = nullptr;
    TColor color_ = clNone;
    TFont font_;
    bool invalid_ = true;
    bool painting_ = false;
};

// The first form above the widget; the widget itself only when it is a form without a parent.
class TForm;
TForm* FindParentForm(QWidget* widget);
