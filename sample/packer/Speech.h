// The sample course's speech data: the names table, the recogniser's configuration, the phone list, the acoustic
// model and a pronouncing dictionary of every word that the course's texts hold.
#pragma once

#include "support/containers/ContainerWriter.h"

#include <QString>

// The model archive is built beside the packed course, in speech/.
void AddSpeechData(const QString& sample, const QString& output, TContainerWriter& container);
