// The desktop's own window for sound devices, where it has one.
#pragma once

enum class SoundSettingsPage
{
    Playback,
    Recording
};

bool HasSoundSettings();
// False when there is none, or it did not start.
bool OpenSoundSettings(SoundSettingsPage page);
