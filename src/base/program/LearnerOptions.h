// What the Player remembers about a learner besides the plan. The frame loads and saves it with the profile.
// A new record holds the defaults.
#pragma once

#include "base/program/ApplicationState.h"

#include <QString>

enum TTutorMode : std::uint8_t
{
    tmOff = 0,
    tmAudio = 1,
    tmVideo = 2
};

struct TLearnerOptions
{
    // For the numbers below that may be absent.
    static constexpr int None = -1;

    // Where the next run starts.
    int SavedNodeID = 0;
    int SavedParentID = 0;
    TApplicationState SavedState = asFolder;

    bool WindowMaximized = false;
    int WindowX = None;
    int WindowY = None;
    int WindowW = None;
    int WindowH = None;
    int SagiPlanX = None;
    int SagiPlanY = None;
    int SagiPlanW = None;
    int SagiPlanH = None;
    int SagiPlanPaneHeight = None;
    bool Compact = false;
    bool StayOnTop = false;
    bool FocusMouseWindow = false;

    // A TLanguage, or None.
    int TranslationLanguage = None;
    bool Translated = false;
    TTutorMode TutorMode = tmOff;
    bool VideoTranscription = false;
    // The recognizer listens while sound plays.
    bool Duplex = false;
    // Which recording of a word the dictionary plays.
    int Gender = 2;
    bool ToggleAudio = false;

    QString PortalUserName;
    QString PortalPassword;
    bool PortalPasswordStored = false;
};

// For the main thread.
TLearnerOptions& LearnerOptions();
