// What frame, screens, plan and recognizer tell every form at once, and the way to silence the program.
#pragma once

// Screens show the translation language, or their own again. It also ends "FirstInstructionTranslated".
void BroadcastLanguageMode(bool showTranslation);
void BroadcastStopMedia();
// The dialogue screen's picture mode for developers.
void BroadcastTogglePictureMode();

// Stops the tutor and every player, without asking the screens.
void StopAllMedia();
