#include "SpeechCourse.h"

#include <QProcess>

#include <stdexcept>

TSpeechCourse::TSpeechCourse(const QStringList& words) : TOpenCourse(SpeechData(words)) {}

QString SpokenSentence(const QString& text, const QString& folder)
{
    const QString path = folder + "/spoken.wav";
    QProcess speaker;
    speaker.start("espeak-ng", {"-v", "en-us+f2", "-s", "140", "-w", path, text});
    if (!speaker.waitForFinished(30'000) || speaker.exitCode() != 0)
        throw std::runtime_error("espeak-ng failed");
    return path;
}
