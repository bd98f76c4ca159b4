#include "media/video/VideoPlay.h"

#include "base/graphics/AlphaPixels.h"
#include "base/graphics/PictureFiles.h"
#include "coursedata/container/Bag.h"
#include "media/video/AviPlayback.h"

namespace {

// The keying counts its rows from the bottom, and so does the background.
QImage KeyFrame(const QImage& frame, const TVideoKeying& keying, const QImage& background)
{
    QImage keyed = frame.mirrored();
    const std::size_t count = keyed.sizeInBytes() / sizeof(TPixel);
    const std::span pixels(reinterpret_cast<TPixel*>(keyed.bits()), count);
    MakeColorsTransparentRows(pixels, keyed.width(), true, keying.FrameColors);
    if (keying.SmoothKeyEdges) {
        SmoothAlphaEdges32(pixels, keyed.width(), true);
        SmoothAlphaEdges32(pixels, keyed.width(), false);
    }
    AlphaBlendOver(pixels, {reinterpret_cast<const TPixel*>(background.constBits()), count});
    return std::move(keyed).mirrored();
}

} // namespace

TVideoPlayer::TVideoPlayer() = default;
TVideoPlayer::~TVideoPlayer() = default;

void TVideoPlayer::PlayItem(const TVideoItem& item)
{
    auto avi = std::make_unique<TAviPlayback>(Baggage().CreateStream(item.FileName, item.StreamModes));
    const QImage background = item.Keying ? BackgroundFor(*item.Keying, avi->FrameSize()) : QImage();
    const auto drawFrame = [mailbox = ShowViewIn(item.VideoWindow), keying = item.Keying,
                            background](const QImage& frame) {
        mailbox->Put({(keying ? KeyFrame(frame, *keying, background) : frame).convertToFormat(QImage::Format_RGB32)});
    };

    BeginPlayback();
    avi_ = std::move(avi);
    try {
        avi_->Start(drawFrame, EndRequest());
    } catch (const std::exception&) {
        SuppressEndEvent();
        EndPlayback();
        throw;
    }
}

QImage TVideoPlayer::BackgroundFor(const TVideoKeying& keying, QSize size)
{
    if (background_.isNull()) {
        const TPictureRequest request{.Size = {keying.PlaceholderSize, keying.PlaceholderSize},
                                      .PlaceholderColor = keying.PlaceholderColor};
        background_ = LoadPictureOrPlaceholder(keying.BackgroundName, request).Bitmap.Image();
    }
    if (background_.isNull())
        throw EVideoError(keying.BackgroundName + " is missing!");
    return background_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32)
        .mirrored();
}

void TVideoPlayer::Halt()
{
    avi_.reset();
}

// The end event comes last, since its handler may start the next video.
void TVideoPlayer::Close()
{
    RemoveView();
    Stop(true);
}
