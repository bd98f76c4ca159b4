// The course's settings as plain values: one field for each row of CourseSettingRows.inc, named like the setting,
// and the values derived from them. Until ReadCourseProperties has filled the record, it is false, 0 and empty.
#pragma once

#include "base/VekTypes.h"
#include "platform/core/Color.h"

#include <QString>

#include <array>
#include <vector>

// The field type for each type of the definition language.
namespace SettingType {
using Boolean = bool;
using Integer = int;
using Byte = int;
using DWORD = int;
using TColor = ::TColor;
using TLanguageList = TLanguage;
using String = QString;
using TStringIndexed = QString;
using TPercentage = QString;
using TIntegerList = QString;
using TStringList = QString;
using TVideoList = QString;
} // namespace SettingType

// A part of the course that a learner can choose at the first start.
struct TBranch
{
    QString Name;
    int NodeID = 0;

    bool operator==(const TBranch&) const = default;
};

struct TCourseSettings
{
    TCourseSettings();
    ~TCourseSettings();

#define SETTING(name, type, defaultValue, users) SettingType::type name{};
#include "base/program/CourseSettingRows.inc"
#undef SETTING

    // StartStyle, AndavoStyle or GrayStyle.
    bool StartStyleGroup = false;
    bool NotStartStyleGroup = false;
    // The client size of a course screen.
    int ContentClientWidth = 0;
    int ContentClientHeight = 0;
    // The help file's path, with "%s" for the short code of the translation language.
    QString HelpFilePattern;
    // The default score classes, such as "[0..50|50..80|80..100]".
    QString GlobalResultRange;
    // Where the portable and the folder profile live, with a trailing separator; empty when not in use.
    QString PortableFolder;
    QString ProfileFolder;
    bool VideoTutorExtendedCurrent = false;
    // Index 0 holds the setting numbered 1.
    std::array<QString, 9> InternetMenuEntries;
    std::array<QString, 5> PictCompartments;
    std::array<QString, 5> WaveCompartments;
    std::vector<TBranch> BranchList;
};

// For the main thread.
TCourseSettings& Settings();
// Brings the record back to what it is at the start of the program.
void ResetCourseSettings();
