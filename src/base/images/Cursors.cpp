#include "base/images/Cursors.h"

#include "base/images/ImageMod.h"

#include <QPixmap>

namespace {

constexpr QPoint ArrowTip{2, 2};
constexpr QPoint Palm{16, 16};

constexpr struct
{
    ProgramCursor Id;
    const char* Picture;
    QPoint HotSpot;
} Cursors[] = {
    {ProgramCursor::Speaker, "NEW_SPEAKER.PNG", ArrowTip},  {ProgramCursor::Microphone, "NEW_MICRO.PNG", ArrowTip},
    {ProgramCursor::HandOpen, "NEW_HANDOPEN.PNG", Palm},    {ProgramCursor::HandClosed, "NEW_HANDCLOSED.PNG", Palm},
    {ProgramCursor::Reference, "CURSOR_REF.PNG", ArrowTip}, {ProgramCursor::Sagi, "NEW_SAGI.PNG", ArrowTip},
    {ProgramCursor::Toggle, "NEW_TOGGLE.PNG", ArrowTip},    {ProgramCursor::Static, "NEW_STATIC.PNG", ArrowTip},
};

} // namespace

QCursor GetProgramCursor(ProgramCursor cursor)
{
    if (cursor == ProgramCursor::Link || cursor == ProgramCursor::Hand)
        return Qt::PointingHandCursor;
    for (const auto& [id, picture, hotSpot] : Cursors)
        if (id == cursor) {
            // The X11 cursor takes the picture's own pixels and counts its hot spot in them.
            const QImage image = ImageModule().GetImageData(picture).value();
            const QPoint spot = hotSpot * image.devicePixelRatio();
            return QCursor(QPixmap::fromImage(image), spot.x(), spot.y());
        }
    return Qt::ArrowCursor;
}
