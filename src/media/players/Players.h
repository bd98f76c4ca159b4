// Owns the sound players that the program shares. While it lives, GetAudioPlayer, GetSlowPlayer, GetSndSyncPlayer and
// GetSndAsyncPlayer return its members; at other times they throw. Make it after the application object.
#pragma once

#include "media/players/AudioPlay.h"
#include "media/players/Respeed32.h"
#include "media/players/SndPlay.h"

class TSoundPlayers
{
public:
    TSoundPlayers();
    // Ends all sound without raising an event or calling a hook.
    ~TSoundPlayers();

    TSndSyncPlayer SndSyncPlayer;
    TSndAsyncPlayer SndAsyncPlayer;
    TSlowPlayer SlowPlayer;
    TAudioPlayer AudioPlayer;
};
