// A course that carries the speech data of the sample course, with a dictionary of the words a test needs, and the
// recordings that the tests speak into the test microphone.
#pragma once

#include "support/containers/OpenCourse.h"
#include "support/sound/Signals.h"
#include "support/speech/SpeechData.h"

#include <QStringList>

class TSpeechCourse : public TOpenCourse
{
public:
    // Each word with its pronunciation from the pronouncing dictionary of the acoustic model; a word followed by
    // phones has those.
    explicit TSpeechCourse(const QStringList& words);
};
