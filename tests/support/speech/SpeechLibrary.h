// Drives the speech library through its C interface the way the Player's engine does: the sample course's speech
// data served through the file callback, a main network of the expected sentences between two garbage loops,
// and a driver that plays recorded samples.
#pragma once

#include "hapi/Hapi.h"

#include <map>
#include <string>
#include <vector>

struct TScoredWord
{
    std::string word;
    float score = 0;
    double startMs = 0, endMs = 0;
    std::vector<float> phoneScores;
    std::vector<double> phoneMs; // how long each phone lasted
    std::vector<std::string> phones;
    float ownScore = 0; // not drawn towards the other words (HapiScoreOwn), as the Player scores the activator
};

struct TRecognition
{
    int calls = 0;    // how often hapiRecRecognise returned, one utterance each
    int finals = 0;   // final results reported
    int partials = 0; // partial results reported
    std::string partialText;
    std::vector<TScoredWord> words; // of the last final result, without sentence marks and garbage
    std::vector<TScoredWord> path;  // every word of it, with its times and first phone
    std::string evidence;           // what its phones' scores rest on (HapiTraceEvidence)
    int waveSamples = 0;
    double strayMs = 0; // speech, not pauses, that the garbage model took after the first word
};

// A recording as 16-bit mono samples at a rate.
struct TRecording
{
    std::vector<int16_t> samples;
    int rate = 22050;
};

// Converts any sound file (FLAC, WAV, raw 16 kHz with ".raw") with sox.
TRecording LoadRecording(const std::string& path, int rate = 22050);
TRecording Silence(double seconds, int rate = 22050);
TRecording Noise(double seconds, double level, int rate = 22050);
TRecording Join(const std::vector<TRecording>& parts);

// A source on a driver of 16-bit samples, and the coder that reads it.
struct TSampleSource
{
    HapiSource source = nullptr;
    HapiCoder coder = nullptr;
};

// The driver gives what it does: current, isCapturing, start, stop, numSamples and getSamples; its other callbacks
// do nothing. Throws when the library refuses the driver, the source or the coder.
TSampleSource OpenSampleSource(HapiSrcDriverDef driver, int rate);

// The library is one per process, so is this.
class TSpeechLibrary
{
public:
    // Configuration lines beyond the sample course's, "KEY = VALUE".
    explicit TSpeechLibrary(const std::vector<std::string>& configuration = {});
    ~TSpeechLibrary();
    TSpeechLibrary(const TSpeechLibrary&) = delete;
    TSpeechLibrary& operator=(const TSpeechLibrary&) = delete;

    HapiDict Dictionary() const { return dictionary_; }
    HapiHMMSet Model() const { return model_; }

    // The word's number, added from the pronouncing dictionary when new; 0 when it cannot be pronounced.
    int EnsureWord(const std::string& word);
    // Gives a word its transcription (phones separated by blanks, alternatives by "/"), in place of the pronouncing
    // dictionary's.
    void SetPronunciation(const std::string& word, const std::string& phones);
    // A network of alternative sentences (lower case words) between garbage loops, as the Player builds it.
    HapiNet BuildNetwork(const std::vector<std::string>& sentences);
    // The same with the voice commands spliced in beside the sentences, as the Player does while they are on: the
    // activator and one of the commands (lower case words), with garbage before, between and after.
    HapiNet BuildNetwork(const std::vector<std::string>& sentences, const std::string& activator,
                         const std::vector<std::string>& commands);
    TRecognition Recognise(HapiNet network, const TRecording& recording, bool partials = false);
    HapiCalibration Calibrate(const TRecording& recording);

    // The sentence confidence the Player shows: word confidences weighted by the words' lengths.
    static double SentenceScore(const std::vector<TScoredWord>& words);

    // Serves a file of this name from memory.
    static void ServeText(const std::string& name, const std::string& text);

private:
    HapiLat GarbageLattice();
    HapiSource OpenSource(const TRecording& recording);

    HapiHMMSet model_ = nullptr;
    HapiDict dictionary_ = nullptr;
    HapiLat garbage_ = nullptr;
    HapiLat vocaro_ = nullptr; // the last command network, for its activator and commands
    std::string vocaroKey_;
    std::vector<HapiLat> lattices_;
    std::vector<HapiNet> networks_;
    std::map<std::string, std::string> pronunciations_, transcriptions_;
};

std::string HapiStatus();
