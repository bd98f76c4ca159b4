// What the plan window's commands need of the frame, beyond what the plan itself does.
#pragma once

#include "base/VekTypes.h"
#include "plan/model/PlanHost.h"

class IPlanWindowHost : public IPlanHost
{
public:
    // The learner wants to end the program.
    virtual void RequestQuit()
    {
        if (ICourseScreen* screen = CurrentScreen())
            screen->CloseWithResult(ResultCode::Close);
    }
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
