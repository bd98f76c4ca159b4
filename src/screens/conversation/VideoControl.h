// The window in which the conversation's partner is seen. The videos' pictures arrive in its view; without one it
// shows the screen's background, and in a snapshot of the screen the node's picture.
#pragma once

#include "platform/gui/Control.h"

#include <memory>

class TConversationForm;
class TFrameMailbox;
class TVideoView;

class TVideoControl : public TCustomControl
{
public:
    explicit TVideoControl(TConversationForm& screen);

    // For each video that is opened.
    std::shared_ptr<TFrameMailbox> Mailbox() const;
    // A snapshot shows the still picture only.
    void SetViewVisible(bool visible);

protected:
    void Paint() override;

private:
    TConversationForm& screen_;
    TVideoView* view_;
};
