#include "coursedata/course/MediaNames.h"

#include "base/program/LearnerOptions.h"
#include "coursedata/container/Bag.h"
#include "platform/core/Paths.h"

QString GetBaggageDir()
{
    return Baggage().GetLocation();
}

QString AddDefaultExtension(const QString& name, const QString& extension)
{
    return name.contains('.') ? name : name + extension;
}

QString MediaNameBeforeAt(const QString& name)
{
    return name.section('@', 0, 0);
}

QString MediaNameAfterAt(const QString& name)
{
    return name.section('@', 1);
}

QString BuildMediaFileName(const QString& name, const QString& defaultExtension)
{
    if (name.isEmpty())
        return {};
    const QString file = GetBaggageDir() + AddDefaultExtension(MediaNameBeforeAt(name), defaultExtension);
    const QString suffix = MediaNameAfterAt(name);
    return suffix.isEmpty() ? file : file + '@' + suffix;
}

QString ResolveAudioFileName(const QString& name, const QString& defaultExtension)
{
    if (name.isEmpty())
        return {};
    QString mp3 = ChangeFileExt(name, ".mp3");
    if (Baggage().FileExists(mp3))
        return mp3;
    // A dot in the name of the course's folder is no extension.
    return ExtractFileExt(name).isEmpty() ? name + defaultExtension : name;
}

QString ChooseAudioVariant(const QString& name)
{
    const QString mp3 = ChangeFileExt(name, ".mp3");
    const bool useMp3 =
        Baggage().FileExists(mp3) && (LearnerOptions().TutorMode == tmAudio || !Baggage().FileExists(name));
    return useMp3 ? mp3 : name;
}
