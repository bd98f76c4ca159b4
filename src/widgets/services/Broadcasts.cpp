#include "widgets/services/Broadcasts.h"

#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "media/players/Players.h"
#include "media/tutor/VidMgr.h"
#include "platform/gui/Form.h"

void BroadcastLanguageMode(bool showTranslation)
{
    Settings().FirstInstructionTranslated = false;
    BroadcastMessage(AppMessage::SwitchLanguage, showTranslation);
}

void BroadcastStopMedia()
{
    BroadcastMessage(AppMessage::StopMedia);
}

void BroadcastTogglePictureMode()
{
    BroadcastMessage(AppMessage::TogglePictureMode);
}

void StopAllMedia()
{
    VideoManager().Cancel(false);
    StopVideoPlayback();
    StopWave();
    GetSlowPlayer().Stop();
    GetAudioPlayer().Stop(true);
}
