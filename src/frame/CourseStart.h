// The steps of start-up that need no window, in the order in which main and the state machine take them.
#pragma once

#include <QString>
#include <QStringList>

class TCourseData;

// Into RunOptions(). Needs the container object.
void ReadCommandLine(const QStringList& parameters);
// Throws unless a course is open afterwards.
void OpenCourseContainers(const QStringList& parameters);
// The first ".BAG" file in the root of a disc; empty when there is none.
QString FindBaggageOnCDROM();

// The project and its texts.
void OpenCourseData(TCourseData& data);
// The folders of external profiles and templates.
void ReadConfigIni();
void CopyCourseSettings();
// Returns the course's title line, in which a profile's name takes the place of the project's.
QString ApplyCourseSettings(const QString& profileName);
void SetAppTitle(const QString& title);
void ReadMachinePreferences();
// Exercises, dialogues, dictionary and the rest.
void OpenCourseContent(TCourseData& data, bool firstRun);
// Chooses the translation language, once the learner's options are loaded.
void ApplyLanguageOptions();
