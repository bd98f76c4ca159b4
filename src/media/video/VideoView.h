// Where a video's pictures appear. Its threads leave the latest one in a mailbox, and never wait for the main thread;
// the view, a child that covers the video window, paints it. Without a picture the window shows through.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <mutex>
#include <vector>

struct TVideoFrame
{
    struct TLabel
    {
        int Y = 0;
        QColor Color;
        QString Text;
    };

    QImage Image;
    QRect Destination; // null for the whole view
    std::vector<TLabel> Labels;
};

// It may outlive its view.
class TFrameMailbox
{
public:
    // From any thread.
    void Put(TVideoFrame frame, bool requestPaint = true);
    TVideoFrame Latest() const;

private:
    friend class TVideoView;

    mutable std::mutex mutex_;
    TVideoFrame frame_;
    QWidget* view_ = nullptr;
};

class TVideoView : public QWidget
{
public:
    explicit TVideoView(QWidget* window);
    ~TVideoView() override;

    const std::shared_ptr<TFrameMailbox>& Mailbox() const { return mailbox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<TFrameMailbox> mailbox_ = std::make_shared<TFrameMailbox>();
};
