#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/RunOptions.h"
#include "platform/core/Paths.h"

TFrameState& FrameState()
{
    static TFrameState state;
    return state;
}

TLearnerOptions& LearnerOptions()
{
    static TLearnerOptions options;
    return options;
}

TRunOptions& RunOptions()
{
    static TRunOptions options;
    return options;
}

QString CourseProgramFile()
{
    const QString& named = RunOptions().CourseExecutable;
    return named.isEmpty() ? ProgramFileName() : named;
}
