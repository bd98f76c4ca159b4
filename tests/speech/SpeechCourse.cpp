#include "SpeechCourse.h"

TSpeechCourse::TSpeechCourse(const QStringList& words) : TOpenCourse(SpeechData(words)) {}
