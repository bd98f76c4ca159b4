// What an exercise lets the learner say: the items that are selected by naming them, and the voice commands that
// select them. Both are marked by "\&" in the exercise's text.
#pragma once

#include <QString>
#include <QStringList>

// Each item runs from its mark to the first "~" or line end; without a "~" in the rest of the text the scan ends.
// Marks around the words are cut.
QStringList ParseVoiceItems(const QString& text);

// The command of each marked line is what follows the activator word. Throws Exception for a marked line without the
// word, and for a text without commands.
QStringList ParseVoiceCommands(const QStringList& lines, const QString& activator);
