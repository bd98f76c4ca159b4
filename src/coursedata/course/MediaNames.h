// From the media names in course tables to the names of container items. Whatever follows an "@" in a name is meant
// for the player, and is dropped where the item is opened.
#pragma once

#include <QString>

// The folder or address of the open course, to be put in front of an item's name. All kinds of media share it.
QString GetBaggageDir();

// The extension is added only to a name without any ".".
QString AddDefaultExtension(const QString& name, const QString& extension);
QString MediaNameBeforeAt(const QString& name);
QString MediaNameAfterAt(const QString& name);
// With the course's folder and an extension; empty for an empty name.
QString BuildMediaFileName(const QString& name, const QString& defaultExtension);

// The name's ".mp3" where the course has one, else the name with an extension.
QString ResolveAudioFileName(const QString& name, const QString& defaultExtension);
// Between a tutor comment and its ".mp3": the latter when it is all the course has, or for the audio tutor.
QString ChooseAudioVariant(const QString& name);
