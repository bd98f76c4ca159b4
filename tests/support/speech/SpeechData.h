// The speech data of the sample course, for a test course that the real recognizer listens with, and the recordings
// that tests speak to it: the acoustic model's test data and synthesized sentences.
#pragma once

#include "support/common/Folders.h"
#include "support/containers/ContainerWriter.h"
#include "support/containers/TableWriter.h"

#include <QStringList>

// The table that names the speech data's files, each beside the item that holds it compiled, with this one row.
TTableWriter SpeechDataNames(const std::vector<std::pair<QString, TCell>>& row);

// The names table and the files that it names: the recognizer's configuration and phone list from the folder, such
// as the sample course's speech/, the acoustic model, and the pronouncing dictionary.
void AddSpeechFiles(TContainerWriter& container, const QString& folder, const QString& model,
                    const std::string& dictionary);

// With a dictionary of these words, pronounced as the model's own pronouncing dictionary has them; a word followed by
// phones has those.
TContainerWriter SpeechData(const QStringList& words);

// The sample course's own words with their phones, a line each, as a word of SpeechData takes them; a word that begins
// a sentence also with a capital.
QStringList SampleWords();

// A raw 16 kHz recording of the test data, such as "goforward.raw", written as WAV into the folder.
QString TestRecordingWav(const QString& rawName, const TTempFolder& folder);
// A WAV file of the test data, such as "cards/003.wav".
QString TestRecording(const QString& name);

// A sound that sox makes for 1.5 s, such as {"brownnoise", "vol", "0.3"}, with `before` and `after` seconds of silence
// around it, as a WAV file of 22050 samples a second in the folder.
QString SynthesizedSound(const QStringList& sound, const TTempFolder& folder, double before = 0, double after = 0);

// The speech synthesizer saying the text, as a new WAV file in the folder.
QString SpokenSentence(const QString& text, const QString& folder, const QString& voice = "en-us+f2");
