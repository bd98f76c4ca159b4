// What the plan needs from above: the screen that is on show, and the frame that keeps the learner's profile.
#pragma once

#include "base/program/Commands.h"

#include <QString>

#include <string>
#include <vector>

// How every part of the program names a plan node. ParentID is 0 for a node at the top level.
struct TPlanNodeKey
{
    int ParentID = 0;
    int ID = 0;

    bool operator==(const TPlanNodeKey&) const = default;
};

// The frame's ApplicationState tells which kind of screen it is.
class ICourseScreen
{
public:
    virtual ~ICourseScreen() = default;

    virtual TPlanNodeKey NodeKey() const = 0;
    virtual bool CanLeave() = 0;
    virtual void CloseWithResult(ResultCode result) = 0;
    virtual int GetElapsedSeconds() = 0;
    virtual QString GetHelpContext() = 0;
    virtual QString GetHelpKeyword() = 0;

    virtual void InitializeForm() = 0;
    virtual void Rebuild() = 0;
    virtual void ClearNavBar() = 0;
    virtual void BuildNavBar() = 0;
    virtual void PrepareShow() = 0;
};

class IPlanHost
{
public:
    virtual ~IPlanHost() = default;

    // Null between two screens.
    virtual ICourseScreen* CurrentScreen() = 0;
    // Ends the screen on show, so that the target node of the frame's state is opened.
    virtual void GoToTarget()
    {
        if (ICourseScreen* screen = CurrentScreen())
            screen->CloseWithResult(ResultCode::GoToTarget);
    }

    // The next two are called only with RunOptions().PlanDeltaFiles or PlanChangeSaves, once an operation on the
    // plan is complete.
    // They throw when they fail; the plan reports that, and has itself saved whole at its next change.

    // Writes a complete "delta" document as the next change file.
    virtual void WritePlanDelta(const std::string& document) = 0;
    // Saves the plan and drops the change files, for a change that records cannot express.
    virtual void SaveWholePlan() = 0;
};
