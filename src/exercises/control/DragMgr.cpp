#include "exercises/control/DragMgr.h"

#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

constexpr double MsPerPixel = 1.5;

} // namespace

TDragWindow::TDragWindow(QWidget& source, TBitmap picture, TPoint position)
    : TCustomControl(source.window()), source_(&source), picture_(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(ToQSize(picture_.Size()));
    MoveDragTo(position);
    raise();
    show();
}

QPoint TDragWindow::InWindow(TPoint position) const
{
    return source_ ? parentWidget()->mapFromGlobal(source_->mapToGlobal(ToQPoint(position))) : pos();
}

void TDragWindow::MoveDragTo(TPoint position)
{
    move(InWindow(position));
}

int TDragWindow::SlideDragTo(TPoint position, int delayMs, std::function<void()> onArrival)
{
    if (slide_)
        slide_->stop();
    auto* slide = new QSequentialAnimationGroup(this);
    auto* glide = new QPropertyAnimation(this, "pos");
    const QPoint way = InWindow(position) - pos();
    glide->setEndValue(InWindow(position));
    glide->setDuration(int(MsPerPixel * std::max(std::abs(way.x()), std::abs(way.y()))) + 1);
    slide->addPause(delayMs);
    slide->addAnimation(glide);
    connect(slide, &QAbstractAnimation::finished, this, std::move(onArrival));
    slide_ = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return slide->duration();
}

void TDragWindow::Paint()
{
    Canvas().Draw(0, 0, picture_);
}

TDragPicture& TDragPicture::operator=(TDragPicture&& other) noexcept
{
    window_.swap(other.window_);
    return *this;
}

void TDragPicture::BeginDrag(QWidget& source, TBitmap picture, TPoint position)
{
    EndDrag();
    window_ = new TDragWindow(source, std::move(picture), position);
}

// It may be ending its own slide, so it is deleted later; its slide must not arrive meanwhile.
void TDragPicture::EndDrag()
{
    TDragWindow* window = std::exchange(window_, nullptr);
    if (!window)
        return;
    for (QAbstractAnimation* slide : window->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
        slide->disconnect(window);
    window->hide();
    window->deleteLater();
}
