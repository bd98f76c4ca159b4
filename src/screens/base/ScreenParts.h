// The navigation bar, the tutor's video display and the voice-command panel. In the classic layout every screen makes
// its own; in the face-lift layout the frame makes one set, places it, and lends it to each screen in turn.
#pragma once

#include "screens/base/VideoDisplay.h"
#include "widgets/NavBar.h"
#include "widgets/VocaroPanel.h"

class IScreenHost;

class TScreenParts
{
public:
    // They are hidden children of the owner, which must outlive them. The video manager gets the display, and the
    // recognizer the panel.
    TScreenParts(IScreenHost& host, QWidget* owner);
    ~TScreenParts();

    TNavBar NavBar;
    TVideoDisplay VideoDisplay;
    TVocaroPanel VocaroPanel;
    // The course's name plate at the left of the face-lift bar.
    TBitmap CaptionBitmap;
    // The name plate as the bar shows it: the caption bitmap, or where the frame leaves it less room than its width,
    // the whole of it made smaller, so that the course's title is never cut.
    TBitmap NamePlate;
    // The frame's layout says how wide the plate may be; the bar's plate, and those of bars built later, follow.
    void FitNamePlate(int room);

private:
    IScreenHost& host_;
};
