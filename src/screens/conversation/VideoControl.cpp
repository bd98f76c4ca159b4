#include "screens/conversation/VideoControl.h"

#include "base/program/FrameState.h"
#include "media/video/VideoView.h"
#include "screens/conversation/Conversation.h"

TVideoControl::TVideoControl(TConversationForm& screen)
    : TCustomControl(&screen), screen_(screen), view_(new TVideoView(this))
{}

std::shared_ptr<TFrameMailbox> TVideoControl::Mailbox() const
{
    return view_->Mailbox();
}

void TVideoControl::SetViewVisible(bool visible)
{
    view_->setVisible(visible);
}

// The view holds the last picture, so there is nothing to redraw but the ground below it.
void TVideoControl::Paint()
{
    if (FrameState().PaintingForPrint)
        Canvas().Draw(0, 0, screen_.StillPicture());
    else
        Canvas().FillRect(ClientRect(), screen_.GetBackgroundColor());
}
