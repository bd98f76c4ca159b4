// The course's help file and its copyright notice.
#pragma once

#include <QString>

// The help file in the translation language, else the one without a language, else "Help" beside it.
QString GetLocalizedHelpPath();

QString GetCopyrightText();
