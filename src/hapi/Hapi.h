// The C interface of the speech library: it decodes speech from a registered audio driver against word lattices
// and scores every word and phone of what it heard from 0 to 1. Objects are opaque handles. A create call that
// returns NULL or any other call that returns a negative number has failed; hapiCurrentStatus then tells why.
// Times are milliseconds from the start of the utterance; word, phone and node numbers count from 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(HAPI_BUILDING)
#define HAPI_EXPORT __attribute__((visibility("default")))
#else
#define HAPI_EXPORT
#endif

typedef struct HapiHMMSetObject* HapiHMMSet;
typedef struct HapiSourceObject* HapiSource;
typedef struct HapiCoderObject* HapiCoder;
typedef struct HapiDictObject* HapiDict;
typedef struct HapiLatObject* HapiLat;
typedef struct HapiNetObject* HapiNet;
typedef struct HapiRecObject* HapiRec;
typedef struct HapiResObject* HapiRes;

enum
{
    HapiFailed = -1,          // what a failing call answers; any negative answer is a failure
    HapiStatusSize = 16385,   // the buffer that hapiCurrentStatus fills, with its terminating zero
    HapiObjectKind = 13,      // the kind of network and recogniser objects
    HapiRecMode = 2,          // the mode of recogniser objects
    HapiNullWord = 1,         // the word number of "!NULL" in every dictionary
    HapiArcScoreLm = 1,       // the kind of score hapiLatArcScore sets
    HapiScoreConfidence = 4,  // the kind of score hapiResWordScore and hapiResPhoneScore answer: 0..1
    HapiScoreOwn = 5,         // of hapiResWordScore only: a word's confidence from its own sound, not drawn towards
                              // the utterance's other words, for whether it was said at all: 0..1
    HapiTraceText = 3,        // the trace level of hapiResTraceInfo that gives the words heard so far
    HapiTraceEvidence = 4,    // what the phone scores of a final result rest on: a line a word, its output symbol,
                              // a tab and its phones "NAME:GOODNESS:MS:AGREEMENT:EDGE" separated by blanks, EDGE 1
                              // where a word said alone meets silence or garbage there and its length does not count
    HapiMaskPartial = 0x8009, // what a result object keeps: words and the trace text
    HapiMaskFinal = 0x8FB6,   // words, output symbols, times, phones and scores
    HapiSampleKind8 = 0x7F010101,
    HapiSampleKind16 = 0x7F010102
};

// The kinds of fault given to the error callback. Refused arguments (a bad handle, an unknown word) only
// return a failure; the callback hears of faults in the library's own work.
enum
{
    HapiErrorConfig = 1,  // the configuration could not be read or holds a bad value
    HapiErrorFile = 2,    // a data file could not be opened or read
    HapiErrorFormat = 3,  // a data file is damaged or of another kind
    HapiErrorModel = 4,   // the acoustic model could not be set up
    HapiErrorAudio = 5,   // the audio driver failed
    HapiErrorDecoder = 6, // decoding failed
    HapiErrorMemory = 7
};

// Called in the thread of the failing call, before it returns.
typedef void (*HapiErrorFunc)(int32_t code);

// The library reads every data file through this callback, by the letter in action:
//   open: arg1 is the file name (const char*); answers a stream handle, 0 when it cannot be opened.
//   read: arg1 is the buffer, arg2 the byte count; answers the bytes read, negative on failure.
//   seek: arg1 the offset (signed), the low byte of arg2 the origin; answers the new position, negative on failure.
//   tell: answers the position.
//   close: answers 0.
// Without a callback the library reads the files from disk.
typedef intptr_t (*HapiFileFunc)(intptr_t stream, int32_t action, intptr_t arg1, intptr_t arg2);

enum
{
    HapiFileOpen = 'o',
    HapiFileRead = 'r',
    HapiFileSeek = 's',
    HapiFileTell = 't',
    HapiFileClose = 'c'
};

enum
{
    HapiSeekStart = 0,
    HapiSeekCurrent = 1,
    HapiSeekEnd = 2
};

// Asks for a configuration value the text does not hold; answers its length, or -1. Registered, never called.
typedef int32_t (*HapiConfFunc)(const char* key, char* value, int32_t size);

// A result that hapiRecRecognise reports, the partial ones every interval frames and the final one at the
// end of the utterance. Answering -1 ends the recognition; any other answer lets it go on.
typedef int32_t (*HapiRecCallback)(HapiRes result);

// The first argument of every driver callback. A callback that fails writes code -1 and a message.
typedef struct HapiDriverStatus
{
    int32_t code;
    char message[256];
} HapiDriverStatus;

typedef void (*HapiDriverNoOp)(HapiDriverStatus* status, void* driver);
typedef void* (*HapiDriverCurrentFunc)(HapiDriverStatus* status, void* driver);
typedef int32_t (*HapiDriverQueryFunc)(HapiDriverStatus* status, void* driver);
typedef void (*HapiDriverActionFunc)(HapiDriverStatus* status, void* driver);
typedef int32_t (*HapiDriverGetSamplesFunc)(HapiDriverStatus* status, void* driver, void* buffer, int32_t count);

// An audio source the library pulls samples from, in the recognition thread. The library asks Current (with a
// NULL driver) once a source starts, and passes what it answers to the other callbacks.
//   IsCapturing: nonzero while the device captures.
//   Start: 0, or negative when the device cannot start. Stop: ends capture and any wait in GetSamples.
//   NumSamples: n >= 0 when exactly n samples remain; -(n + 1) when the source is live and n are buffered.
//   GetSamples: blocks until count samples are there or the source stops; answers the samples delivered,
//   0 once stopped.
typedef struct HapiSrcDriverDef
{
    int32_t reserved0;    // 0
    int32_t reserved1;    // 1
    double samplePeriod;  // in units of 100 ns: 10,000,000 / sample rate
    int32_t sampleKind;   // HapiSampleKind8 or HapiSampleKind16; mono
    int32_t reserved2;    // 0
    HapiDriverNoOp open;  // not called
    HapiDriverNoOp close; // not called
    HapiDriverCurrentFunc current;
    HapiDriverNoOp reserved3;
    HapiDriverNoOp reserved4;
    HapiDriverQueryFunc isCapturing;
    HapiDriverActionFunc playWave; // not called
    HapiDriverNoOp reserved5;
    HapiDriverNoOp reserved6;
    HapiDriverQueryFunc start;
    HapiDriverActionFunc stop;
    HapiDriverQueryFunc numSamples;
    HapiDriverGetSamplesFunc getSamples;
} HapiSrcDriverDef;

// What hapiCoderCalibrateSpeech measured: levels in dB on the scale of SILENERGY.
typedef struct HapiCalibration
{
    float noiseLevel;  // the background
    float speechLevel; // the speech, -1 when none was heard
    float peakLevel;   // the loudest frame
    float speechMs;    // how long the speech lasted
    int32_t frames;    // frames measured
    int32_t reserved;
} HapiCalibration;

// Which end of an arc hapiLatArcEnd answers.
enum
{
    HapiArcStart = 0,
    HapiArcEndNode = 1
};

// Library. The configuration is read through the file callback (or from disk) by its name; overrides given
// before hapiInitHAPI or after it take effect when the objects that read them are initialised.
HAPI_EXPORT int32_t hapiRegisterFileCallback(HapiFileFunc callback);
HAPI_EXPORT int32_t hapiRegisterConfCallback(HapiConfFunc callback);
HAPI_EXPORT int32_t hapiInitHAPI(const char* config, HapiErrorFunc error);
HAPI_EXPORT int32_t hapiCloseHAPI(void);
HAPI_EXPORT int32_t hapiCurrentStatus(char* buffer); // the calling thread's last failure; answers its length
HAPI_EXPORT int32_t hapiOverrideConfStr(const char* key, const char* value);

// Acoustic model: the phone list (HMMLIST) and the model file (MMF).
HAPI_EXPORT HapiHMMSet hapiCreateHMMSetObject(void);
HAPI_EXPORT int32_t hapiHMMSetOverrideHMMFile(HapiHMMSet set, const char* name);
HAPI_EXPORT int32_t hapiHMMSetInitialise(HapiHMMSet set);
HAPI_EXPORT int32_t hapiDeleteHMMSetObject(HapiHMMSet set);

// Audio. hapiRegisterSrcDriver copies the record and answers a driver number for hapiCreateSourceObject.
HAPI_EXPORT int32_t hapiRegisterSrcDriver(const HapiSrcDriverDef* driver);
HAPI_EXPORT HapiSource hapiCreateSourceObject(int32_t driver);
HAPI_EXPORT int32_t hapiSourceInitialise(HapiSource source);
HAPI_EXPORT int32_t hapiSourceStart(HapiSource source);
HAPI_EXPORT int32_t hapiSourceStop(HapiSource source);
HAPI_EXPORT int32_t hapiDeleteSourceObject(HapiSource source);
HAPI_EXPORT HapiCoder hapiCreateCoderObject(HapiSource source);
HAPI_EXPORT int32_t hapiCoderInitialise(HapiCoder coder, const char* channel); // channel: NULL
HAPI_EXPORT int32_t hapiCoderResetSession(HapiCoder coder);
HAPI_EXPORT int32_t hapiCoderPrepare(HapiCoder coder);
HAPI_EXPORT int32_t hapiCoderComplete(HapiCoder coder);
// Copies the samples of the last utterance from frame start to end (1, -1: all of it) at the driver's rate and
// width; with a NULL buffer it only answers the sample count.
HAPI_EXPORT int32_t hapiCoderAccessWave(HapiCoder coder, int32_t start, int32_t end, void* buffer);
// Listens until one utterance has been spoken and ended, or for at most eight seconds.
HAPI_EXPORT int32_t hapiCoderCalibrateSpeech(HapiCoder coder, HapiCalibration* result);
HAPI_EXPORT int32_t hapiDeleteCoderObject(HapiCoder coder);

// Dictionary. Phone strings are phone numbers, one byte each, ending in 0. hapiDictAllPhoneNames fills
// names[1..n] (names[0] becomes NULL) and answers n; with NULL it only answers n. Returned names stay valid
// until the dictionary changes or is deleted.
HAPI_EXPORT HapiDict hapiCreateDictObject(void);
HAPI_EXPORT int32_t hapiDictOverrideFileName(HapiDict dict, const char* name);
HAPI_EXPORT int32_t hapiDictInitialise(HapiDict dict);
HAPI_EXPORT int32_t hapiDeleteDictObject(HapiDict dict);
HAPI_EXPORT int32_t hapiDictModify(HapiDict dict);
HAPI_EXPORT int32_t hapiDictAddItem(HapiDict dict, const char* word, const uint8_t* phones, const char* outSym);
HAPI_EXPORT int32_t hapiDictFinalise(HapiDict dict);
HAPI_EXPORT int32_t hapiDictWordId(HapiDict dict, const char* word); // 0: no such word
HAPI_EXPORT const char* hapiDictWordName(HapiDict dict, int32_t word);
HAPI_EXPORT int32_t hapiDictPhoneId(HapiDict dict, const char* phone); // 0: no such phone
HAPI_EXPORT const char* hapiDictPhoneName(HapiDict dict, int32_t phone);
HAPI_EXPORT int32_t hapiDictAllPhoneNames(HapiDict dict, const char** names);
// Pronunciation pron (from 1) of a word into phones (ending in 0); answers its phone count, with NULL only that.
HAPI_EXPORT int32_t hapiDictWordPron(HapiDict dict, int32_t word, int32_t pron, uint8_t* phones);
HAPI_EXPORT const char* hapiDictPronOutSym(HapiDict dict, int32_t word, int32_t pron);

// Lattices. Nodes and arcs are added between hapiLatModify and hapiLatFinalise and answer their numbers. A node
// holds a word (HapiNullWord for none) or a whole other lattice. Arc scores are log probabilities added to the
// path, scaled by LMSCALE. hapiLatFinalise with start or end 0 takes the one node without predecessors or
// successors. hapiLatNodeFollArc and hapiLatNodePredArc answer the index-th (from 1) arc leaving or entering
// a node, 0 when there is none.
HAPI_EXPORT HapiLat hapiCreateLatObject(HapiDict dict, const char* name);
HAPI_EXPORT int32_t hapiLatModify(HapiLat lat);
HAPI_EXPORT int32_t hapiLatAddNode(HapiLat lat, int32_t word, int32_t flags); // flags: 0
HAPI_EXPORT int32_t hapiLatAddSublatNode(HapiLat lat, HapiLat sub);
HAPI_EXPORT int32_t hapiLatAddArc(HapiLat lat, int32_t from, int32_t to);
HAPI_EXPORT int32_t hapiLatArcScore(HapiLat lat, int32_t arc, int32_t kind, float score);
HAPI_EXPORT int32_t hapiLatFinalise(HapiLat lat, int32_t start, int32_t end);
HAPI_EXPORT int32_t hapiLatSize(HapiLat lat, int32_t* arcs); // answers the node count
HAPI_EXPORT int32_t hapiLatNodeFollArc(HapiLat lat, int32_t node, int32_t index);
HAPI_EXPORT int32_t hapiLatNodePredArc(HapiLat lat, int32_t node, int32_t index);
HAPI_EXPORT int32_t hapiLatArcEnd(HapiLat lat, int32_t arc, int32_t end); // end: HapiArcStart or HapiArcEndNode
HAPI_EXPORT int32_t hapiDeleteLatObject(HapiLat lat);

// Recognition. A network is a finalised lattice, with its sub-lattices, compiled against a model and a
// dictionary; later changes of the lattice need a new network. hapiRecRecognise decodes one utterance: it
// waits for speech, decodes it and returns once it has ended (SILSEQCOUNT silent frames), the source stopped
// or the callback answered -1.
HAPI_EXPORT HapiNet hapiBuildNetObject(int32_t kind, HapiHMMSet set, HapiDict dict, HapiLat lat);
HAPI_EXPORT int32_t hapiDeleteNetObject(HapiNet net);
HAPI_EXPORT HapiRec hapiCreateRecObject(int32_t kind, int32_t mode, HapiHMMSet set, HapiNet net); // net: NULL
HAPI_EXPORT int32_t hapiRecInitialise(HapiRec rec);
HAPI_EXPORT int32_t hapiRecRecognise(HapiRec rec, HapiNet net, HapiCoder coder, HapiRes final, int32_t interval,
                                     HapiRes partial, HapiRecCallback callback);
HAPI_EXPORT int32_t hapiDeleteRecObject(HapiRec rec);

// Results. The words of a result are its path through the network from "<s>" to "</s>", with null words and
// the garbage model's "#GB" words. hapiResAllWordIds and hapiResAllOutSyms fill the array from index 1
// (element 0 receives the count, or NULL) and answer the count; with NULL they only answer it. Phones are
// numbered within their word.
HAPI_EXPORT HapiRes hapiCreateResObject(HapiRec rec, int32_t mask);
HAPI_EXPORT int32_t hapiResSetAttachment(HapiRes res, void* attachment);
HAPI_EXPORT void* hapiResGetAttachment(HapiRes res);
HAPI_EXPORT int32_t hapiResTraceInfo(HapiRes res, int32_t level, int32_t size, char* buffer); // answers length
HAPI_EXPORT int32_t hapiResAllWordIds(HapiRes res, int32_t* words);
HAPI_EXPORT int32_t hapiResAllOutSyms(HapiRes res, const char** outSyms);
HAPI_EXPORT float hapiResWordScore(HapiRes res, int32_t word, int32_t kind);
HAPI_EXPORT int32_t hapiResWordTimes(HapiRes res, int32_t word, double* startMs, double* endMs);
HAPI_EXPORT int32_t hapiResAllPhoneIds(HapiRes res, int32_t word, int32_t* phones); // like the word ids
HAPI_EXPORT int32_t hapiResPhoneId(HapiRes res, int32_t word, int32_t phone);
HAPI_EXPORT int32_t hapiResPhoneTimes(HapiRes res, int32_t word, int32_t phone, double* startMs, double* endMs);
HAPI_EXPORT float hapiResPhoneScore(HapiRes res, int32_t word, int32_t phone, int32_t kind);
HAPI_EXPORT int32_t hapiResClear(HapiRes res);
HAPI_EXPORT int32_t hapiDeleteResObject(HapiRes res);

#ifdef __cplusplus
}
#endif
