// Where the frame is and where the plan wants it to go, and the other values that frame, screens and plan share
// while the program runs. None of it is stored.
#pragma once

#include "base/program/ApplicationState.h"

#include <QString>

struct TFrameState
{
    TApplicationState ApplicationState = asNone;
    // The node on show. 0 and 0 name the plan's root.
    int CurrentNodeID = 0;
    int CurrentParentID = 0;
    // The plan sets these before it closes the screen with ResultCode::GoToTarget.
    int TargetNodeID = 0;
    int TargetParentID = 0;
    TApplicationState TargetState = asNone;

    QString AppTitle;
    // No data of the learner's was found at the start.
    bool FirstRun = false;
    // The node ID of the branch that the learner chose; 0 for none.
    int SelectedBranch = 0;
    // The course structure has a unit marked "WordFolder", or "MyExams".
    bool WordFolderPresent = false;
    bool MyExamsPresent = false;
    // The folders of external profiles, from "Config.ini".
    QString TemplateDir;
    QString ProfileDir;

    // The screen is at most 800 pixels wide.
    bool SmallScreen = false;
    // The frame shows the overview with a thumbnail in place of the course screen.
    bool ThumbnailMode = false;
    bool ThaiTranslation = false;
    bool DeveloperMode = false;
    // A screen is being painted into a bitmap.
    bool PaintingForPrint = false;
    // The frame paints the current screen into the picture for its thumbnail; set together with PaintingForPrint.
    bool TakingSnapshot = false;
    // The plan prints a folder by opening its nodes one by one.
    bool PlanFolderPrinting = false;
    // The instruction panel is painting.
    bool InstructionPainting = false;
    // The portal page has news that the learner has not seen.
    bool PortalPageUpdated = false;
    // The folder screen has played the intro of the whole course.
    bool FirstIntroPlayed = false;
    // The learner was told that help and web pages cannot be shown, since the browser module would not load.
    bool HelpSystemMissingShown = false;

    // From the portal's answer to a login.
    QString PortalSessionID;
    int PortalUserID = 0;
    int PortalUsageOwnerID = 0;
};

// For the main thread.
TFrameState& FrameState();
