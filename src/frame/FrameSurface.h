// The inside of the frame's window. It holds the screen, the docked plan and the face-lift layout's shared parts,
// and places them whenever its size changes. It scrolls in a window that is too small for it.
#pragma once

#include "platform/gui/Control.h"

#include <QPointer>

#include <memory>

class IScreenHost;
class QScrollBar;
class TSagiPlanForm;
class TScreenParts;
class TPortalContainer;
class TScreenCover;
class TStillPicture;
class TVekForm;

class TBitmap;

// What the thumbnail shows of a screen: its content below the top band, painted afresh as for print, without the
// note window on top and the dialogue screen's bubbles.
TBitmap SnapshotOfContent(TVekForm& screen);

class TFrameSurface : public TCustomControl
{
public:
    explicit TFrameSurface(QScrollBar& verticalBar);
    ~TFrameSurface() override;

    void CreateSharedParts(IScreenHost& host);
    // Null in the classic layout.
    TScreenParts* SharedParts() const { return parts_.get(); }
    void Dock(TSagiPlanForm& plan);
    // Shown in the thumbnail mode, when it has a page.
    void SetPortal(TPortalContainer* portal);
    // The screen is a child of the surface, and may be null. Lifts the cover, also when the screen fails on its way
    // in: that failure is reported here.
    void ShowScreen(TVekForm* screen);
    void Arrange();

    // Keeps the present picture on show while one screen gives way to the next: nothing on the surface is painted,
    // and the learner's clicks, keys and wheel turns go nowhere, until the cover lifts.
    void SetCovered(bool covered);
    void UpdateThumbnail();

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* event) override;
    // The frame scrolls by moving the surface.
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    // A window too small for the surface shows it in a viewport, which may change its size while the surface keeps its
    // least one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeepsTheWheel(const QWidget* under) const;
    // Of the surface, in its own coordinates, what the window has room to show.
    QRect ShownPart() const;

    QScrollBar& verticalBar_;
    std::unique_ptr<TScreenParts> parts_;
    std::unique_ptr<TScreenCover> cover_;
    std::unique_ptr<TStillPicture> thumbnail_;
    QPointer<TSagiPlanForm> plan_;
    QPointer<TVekForm> screen_;
    QPointer<TPortalContainer> portal_;
    bool scrolled_ = false;
};
