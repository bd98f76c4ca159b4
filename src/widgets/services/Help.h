// The course's help file and guided tours, and its copyright notice.
#pragma once

#include <QString>

// The help file in the translation language, else the one without a language, else "Help" beside it.
QString GetLocalizedHelpPath();
// A topic that names an ".EXE" or ".SWF" starts a guided tour. Only ".CHM" and ".HTM" files are shown.
void OpenHelpFile(const QString& fileName, const QString& topic);

QString GetCopyrightText();
