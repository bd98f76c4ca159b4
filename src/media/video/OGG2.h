// The binding of the Vorbeo library, which the program carries inside itself and loads on first use.
// The library reads its videos from the open course containers.
#pragma once

#include "vorbeo/Vorbeo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TFrameMailbox;

struct TVorbeoLibrary
{
    decltype(&Vorbeo_Init) Init;
    decltype(&Vorbeo_Open) Open;
    decltype(&Vorbeo_Play) Play;
    decltype(&Vorbeo_Stop) Stop;
    decltype(&Vorbeo_Close) Close;
    decltype(&Vorbeo_Prepare) Prepare;
    decltype(&Vorbeo_SetVideoWindow) SetVideoWindow;
    decltype(&Vorbeo_GetVideoConfig) GetVideoConfig;
    decltype(&Vorbeo_SetVideoConfig) SetVideoConfig;
    decltype(&Vorbeo_GetState) GetState;
    decltype(&Vorbeo_SetAlphaBackground) SetAlphaBackground;
    decltype(&Vorbeo_GetGenericConfig) GetGenericConfig;
    decltype(&Vorbeo_SetGenericConfig) SetGenericConfig;
    decltype(&Vorbeo_RedrawLastFrame) RedrawLastFrame;
    decltype(&Vorbeo_SetAudioDeviceID) SetAudioDeviceID;
};

// Loaded and initialised. Throws EModuleError.
const TVorbeoLibrary& Vorbeo();
// Maps the image and binds the entry points the program uses, or throws EModuleError.
TVorbeoLibrary LoadVorbeoLibrary(std::string_view image);

// The one handler of all notifications, or none. It is called on the main thread, from the event loop, so it may call
// anything; the player may have moved on or be gone by then.
void SetVorbeoNotifyHandler(std::function<void(VorbeoHandle)> handler);

// The player's pictures go into the mailbox.
void SetVorbeoWindow(VorbeoHandle handle, std::shared_ptr<TFrameMailbox> mailbox);

// The name without the part from "-[" to "]".
std::string StripLoopMarkers(std::string name);
