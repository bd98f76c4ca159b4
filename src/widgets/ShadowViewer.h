// The base of the small panels that float over a screen: a box with a title band that casts a soft shadow.
// The shadow is a translucent sibling that follows the viewer.
#pragma once

#include "platform/gui/Control.h"

#include <QPointer>

class TShadowViewer : public TCustomControl
{
public:
    // Hidden at first.
    explicit TShadowViewer(QWidget* parent);
    ~TShadowViewer() override;

    void ShowShadow();
    void HideShadow();

    bool ShadowEnabled = true;
    // Leaves out the box, for a viewer that is part of another panel.
    bool NoPanelFrame = false;
    TColor BandColor;

protected:
    void Paint() override;
    bool event(QEvent* event) override;

    // Between a viewer and what it refers to, or the edge of the screen.
    static constexpr int Gap = 4;
    // A viewer stays clear of the face-lift layout's header.
    static int HighestTop();
    static int HeightForText(int textHeight);
    // Below the title band.
    TRect TextRect() const;

    void PaintRoundedPanel();
    void ShowOnTop(const TRect& bounds);

private:
    QPointer<TCustomControl> layer_;
};

// The top of a screen's content panel in the face-lift layout.
inline constexpr int ContentPanelTop = 108;
