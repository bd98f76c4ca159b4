#include "base/program/CourseSettings.h"

TCourseSettings::TCourseSettings() : GlobalResultLevel1(50), GlobalResultLevel2(80) {}

TCourseSettings::~TCourseSettings() = default;

TCourseSettings& Settings()
{
    static TCourseSettings settings;
    return settings;
}

void ResetCourseSettings()
{
    Settings() = TCourseSettings();
}
