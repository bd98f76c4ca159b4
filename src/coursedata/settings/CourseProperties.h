// Copies a course's settings from its trustee into the record that the rest of the program reads, and works out
// what follows from them: the style's layout, the help file, the profile folders and the comment groups.
#pragma once

#include <QString>

#include <climits>

class TPropertyTrustee;

// What the derived values depend on besides the settings and the run options.
struct TCourseContext
{
    // The project's release number and key.
    int Release = 0;
    QString ProjectKey;
    // Of the desktop, and of the border of a window that cannot be resized.
    int WorkAreaWidth = INT_MAX;
    int FixedFrameWidth = 0;
};

// Fills Settings() and the comment list, and selects the colour scheme.
// Throws EConvertError, naming the setting, for a faulty "HelpPath" or "BranchSelectionItems".
void ReadCourseProperties(TPropertyTrustee& trustee, const TCourseContext& context);
