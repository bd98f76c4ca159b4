// The learner's note on a plan node: a sticky note that can be moved, resized and rolled up to its title band.
#pragma once

#include "platform/core/DateTime.h"
#include "widgets/ShadowViewer.h"

#include <functional>
#include <optional>

class QPlainTextEdit;

class TNoteWindow : public TShadowViewer
{
public:
    explicit TNoteWindow(QWidget* parent);

    // Lines end in a line feed.
    QString Text() const;
    void SetText(const QString& text);
    void SetStamp(TDateTime stamp);
    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    int ExpandedHeight() const { return collapsed_ ? expandedHeight_ : height(); }
    // Snaps to the parent's edges, and stays within them; only the very corner (0, 0) is taken as it is.
    void MoveTo(TPoint position);

    // Before the learner moves or resizes it.
    std::function<void()> OnMoving;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct TDrag
    {
        QPoint Start;
        TRect Bounds;
        Qt::Edges Edges; // none for a move
    };

    TRect ToggleRect() const;
    TRect AllowedArea() const;
    Qt::Edges EdgesAt(TPoint point) const;
    void Resize(const TDrag& drag, TPoint distance);

    QPlainTextEdit* memo_;
    bool collapsed_ = false;
    int expandedHeight_ = 0;
    TDateTime stamp_ = 0;
    std::optional<TDrag> drag_;
};
