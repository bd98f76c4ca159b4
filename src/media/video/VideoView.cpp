#include "media/video/VideoView.h"

#include <QEvent>
#include <QPainter>

void TFrameMailbox::Put(TVideoFrame frame, bool requestPaint)
{
    const std::scoped_lock lock(mutex_);
    frame_ = std::move(frame);
    // By name, so that Qt itself makes and frees the call event; the thread sanitizer cannot see Qt's event queue.
    if (view_ && requestPaint)
        QMetaObject::invokeMethod(view_, "update", Qt::QueuedConnection);
}

TVideoFrame TFrameMailbox::Latest() const
{
    const std::scoped_lock lock(mutex_);
    return frame_;
}

TVideoView::TVideoView(QWidget* window) : QWidget(window)
{
    mailbox_->view_ = this;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window->rect());
    window->installEventFilter(this);
    lower();
    show();
}

TVideoView::~TVideoView()
{
    const std::scoped_lock lock(mailbox_->mutex_);
    mailbox_->view_ = nullptr;
}

bool TVideoView::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void TVideoView::paintEvent(QPaintEvent*)
{
    const TVideoFrame frame = mailbox_->Latest();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame.Destination.isNull() ? rect() : frame.Destination, frame.Image);

    painter.setBackground(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    for (const auto& [y, color, text] : frame.Labels) {
        painter.setPen(color);
        painter.drawText(0, y + fontMetrics().ascent(), text);
    }
}
