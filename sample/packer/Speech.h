// The sample course's speech data: the names table, the recogniser's configuration, the phone list, the acoustic
// model and a pronouncing dictionary of every word that the course's texts hold.
#pragma once

#include "support/containers/ContainerWriter.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The model archive is built beside the packed course, in speech/.
void AddSpeechData(const QString& sample, const QString& output, TContainerWriter& container);

// The pronunciations of the sample's words in the acoustic model's phones, keyed in lower case: the model's own
// dictionary, and speech/words.txt for the words that it lacks.
QMap<QString, QStringList> SamplePronunciations(const QString& sample);
