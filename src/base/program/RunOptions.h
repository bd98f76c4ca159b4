// How this run was started: the command line's switches and the machine's preferences.
// They are set during start-up and stay as they are afterwards.
#pragma once

#include <QString>

#include <cstdint>

struct TRunOptions
{
    // The tick count at the start.
    std::int64_t StartTick = 0;
    bool RunningUnderDebugger = false;
    // A shipped course, which shows no messages meant for its authors. A copy of the container's flag.
    bool Tagged = false;
    // An unknown help topic is an error rather than a topic left out. Only a program that carries its own course turns
    // this off; "/TAGGED" comes too late for it.
    bool StrictHelpTips = true;
    // "/FRESH": start without the stored state.
    bool FreshStart = false;
    // "/FILE": the profile is a folder, and the plan writes change files into it.
    bool FolderProfile = false;
    bool PlanDeltaFiles = false;
    // The registry or portable store, which saves the whole profile whenever the plan has recorded a change, so that
    // a run that is killed loses nothing either.
    bool PlanChangeSaves = false;
    // "/EXTERNALPROFILE": the profile is a zip file that the learner chooses.
    bool ExternalProfile = false;
    QString ThaiFontName = QStringLiteral("Tahoma");
    QString PortalHost;
    // "/EXE": the course's own program, when the Player is not it.
    QString CourseExecutable;

    // Machine preferences. "DontUseMixer" goes into the course setting of that name.
    bool DisablePortalUpdate = false;
    bool DisableLooping = false;
    int DummyWaveOutOpen = 0;
    bool Backup = false;
};

TRunOptions& RunOptions();

// The portal that a run talks to unless "/PORTALHOST=" names another, and that always receives the debug log.
inline constexpr char BuiltInPortalHost[] = "https://portal.brightfold.invalid";

// CourseExecutable, or else the running program.
QString CourseProgramFile();
