// What is shown in place of a text that the course does not supply.
#pragma once

#include <QString>

inline const QString EmptyMark = QStringLiteral("«empty»");
inline const QString UnknownMark = QStringLiteral("«unknown»");
