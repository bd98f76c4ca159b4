// What the plan window's commands need of the frame, beyond what the plan itself does.
#pragma once

#include "base/VekTypes.h"
#include "plan/model/PlanHost.h"

#include <functional>

class IPlanWindowHost : public IPlanHost
{
public:
    // The learner wants to end the program.
    virtual void RequestQuit()
    {
        if (ICourseScreen* screen = CurrentScreen())
            screen->CloseWithResult(ResultCode::Close);
    }
    // Leaves the screen on show as the learner's leaving does, so that it stores what it holds, and runs the work once
    // it is gone and before the frame opens the target node, which the work may set. Without a screen, runs it at once.
    // A screen that fails to close keeps the work until it is left.
    virtual void LeaveScreenThen(std::function<void()> work) = 0;
    // The language in which texts are shown when that one is asked for.
    virtual TLanguage AdjustDisplayLanguage(TLanguage language) = 0;
    // A topic or file of the course's help.
    virtual void OpenHelp(const QString& topic) = 0;
    virtual void OpenDocument(const QString& path) = 0;
    virtual void RunSetup(const QString& parameters) = 0;
    // Ends the tutor's comments, after the learner has changed how they are given.
    virtual void StopTutor() = 0;
    virtual bool CourseHasVideo() = 0;
    // The portal's query for the place in the plan, after an address that asks for one with "?".
    virtual QString ExpandPortalUrl(const QString& url) { return url; }
    // Sends the plan to the learner's portal account.
    virtual void UploadPlan() {}
    // What is installed, for the learner and support.
    virtual void ShowInformation() {}
};
