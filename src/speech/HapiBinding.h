// The speech library, loaded from the image inside the Player and bound by name, and the services it calls back:
// errors, and the course's data files. A library call that fails raises ERecognizer with the library's status.
#pragma once

#include "hapi/Hapi.h"
#include "speech/RecognizerError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

class TBaggage;

// Every entry point the program calls, in the library's order. A missing one stays null.
#define HAPI_ENTRY_POINTS(X)                                                                                           \
    X(hapiRegisterFileCallback)                                                                                        \
    X(hapiRegisterConfCallback)                                                                                        \
    X(hapiInitHAPI)                                                                                                    \
    X(hapiCloseHAPI)                                                                                                   \
    X(hapiCurrentStatus)                                                                                               \
    X(hapiOverrideConfStr)                                                                                             \
    X(hapiCreateHMMSetObject)                                                                                          \
    X(hapiHMMSetOverrideHMMFile)                                                                                       \
    X(hapiHMMSetInitialise)                                                                                            \
    X(hapiDeleteHMMSetObject)                                                                                          \
    X(hapiRegisterSrcDriver)                                                                                           \
    X(hapiCreateSourceObject)                                                                                          \
    X(hapiSourceInitialise)                                                                                            \
    X(hapiSourceStart)                                                                                                 \
    X(hapiSourceStop)                                                                                                  \
    X(hapiDeleteSourceObject)                                                                                          \
    X(hapiCreateCoderObject)                                                                                           \
    X(hapiCoderInitialise)                                                                                             \
    X(hapiCoderResetSession)                                                                                           \
    X(hapiCoderPrepare)                                                                                                \
    X(hapiCoderComplete)                                                                                               \
    X(hapiCoderAccessWave)                                                                                             \
    X(hapiCoderCalibrateSpeech)                                                                                        \
    X(hapiDeleteCoderObject)                                                                                           \
    X(hapiCreateDictObject)                                                                                            \
    X(hapiDictOverrideFileName)                                                                                        \
    X(hapiDictInitialise)                                                                                              \
    X(hapiDeleteDictObject)                                                                                            \
    X(hapiDictModify)                                                                                                  \
    X(hapiDictAddItem)                                                                                                 \
    X(hapiDictFinalise)                                                                                                \
    X(hapiDictWordId)                                                                                                  \
    X(hapiDictWordName)                                                                                                \
    X(hapiDictPhoneId)                                                                                                 \
    X(hapiDictPhoneName)                                                                                               \
    X(hapiDictAllPhoneNames)                                                                                           \
    X(hapiDictWordPron)                                                                                                \
    X(hapiDictPronOutSym)                                                                                              \
    X(hapiCreateLatObject)                                                                                             \
    X(hapiLatModify)                                                                                                   \
    X(hapiLatAddNode)                                                                                                  \
    X(hapiLatAddSublatNode)                                                                                            \
    X(hapiLatAddArc)                                                                                                   \
    X(hapiLatArcScore)                                                                                                 \
    X(hapiLatFinalise)                                                                                                 \
    X(hapiLatSize)                                                                                                     \
    X(hapiLatNodeFollArc)                                                                                              \
    X(hapiLatNodePredArc)                                                                                              \
    X(hapiLatArcEnd)                                                                                                   \
    X(hapiDeleteLatObject)                                                                                             \
    X(hapiBuildNetObject)                                                                                              \
    X(hapiDeleteNetObject)                                                                                             \
    X(hapiCreateRecObject)                                                                                             \
    X(hapiRecInitialise)                                                                                               \
    X(hapiRecRecognise)                                                                                                \
    X(hapiDeleteRecObject)                                                                                             \
    X(hapiCreateResObject)                                                                                             \
    X(hapiResSetAttachment)                                                                                            \
    X(hapiResGetAttachment)                                                                                            \
    X(hapiResTraceInfo)                                                                                                \
    X(hapiResAllWordIds)                                                                                               \
    X(hapiResAllOutSyms)                                                                                               \
    X(hapiResWordScore)                                                                                                \
    X(hapiResWordTimes)                                                                                                \
    X(hapiResAllPhoneIds)                                                                                              \
    X(hapiResPhoneId)                                                                                                  \
    X(hapiResPhoneTimes)                                                                                               \
    X(hapiResPhoneScore)                                                                                               \
    X(hapiResClear)                                                                                                    \
    X(hapiDeleteResObject)

struct THapiEntryPoints
{
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a declarator, which takes no parentheses.
#define HAPI_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    HAPI_ENTRY_POINTS(HAPI_DECLARE_ENTRY)
#undef HAPI_DECLARE_ENTRY
};

// Loads the library once per process. Throws "Cannot load ..." when the image cannot be mapped.
void LoadHapiLibrary();
// Forgets the entry points; the image stays mapped, as the libraries it brings along expect.
void UnloadHapiLibrary();
bool IsHapiLoaded();
// Throws ERecognizer "Recognizer is not initialized" while unloaded.
const THapiEntryPoints& Hapi();

// Raises the library's status: "HAPI error: %s".
[[noreturn]] void RaiseHapiError();
// Stops a running pass first (see SetRecognizerErrorHook). An empty message raises nothing.
void RaiseRecognizerError(const QString& message);
// What a raised recognizer error does first: the engine stops its pass.
void SetRecognizerErrorHook(std::function<void()> hook);

// An exception kept by a callback of the library, raised once the library call has returned. An error that the library
// reports through its error callback first stops a running pass, as RaiseRecognizerError does.
void KeepCallbackException(std::exception_ptr error);
void RaiseKeptCallbackException();

// Calls the library and raises what its callbacks kept.
template <class Function, class... Arguments>
auto HapiCall(Function function, Arguments... arguments)
{
    if (!function)
        throw ERecognizer("The speech library lacks a function that the program needs");
    if constexpr (std::is_void_v<decltype(function(arguments...))>) {
        function(arguments...);
        RaiseKeptCallbackException();
    } else {
        auto result = function(arguments...);
        RaiseKeptCallbackException();
        return result;
    }
}

// The same, and a null handle or a negative number raises the library's status.
template <class Function, class... Arguments>
auto HapiCheck(Function function, Arguments... arguments)
{
    auto result = HapiCall(function, arguments...);
    if constexpr (std::is_pointer_v<decltype(result)>) {
        if (!result)
            RaiseHapiError();
    } else if (result < 0) {
        RaiseHapiError();
    }
    return result;
}

// The error callback given to hapiInitHAPI.
extern "C" void HapiErrorCallback(int32_t code);

// The names of the speech data in HAPIDATA.ADB: the plain name the configuration uses, and the compiled name of
// the container item that is really read.
struct TRecInitData
{
    bool NoCompiledLists = false;
    QString ConfigName, CepMeanName, TriListName, TriMmfName, UserDictName;
};

class TSpeechDataNames
{
public:
    // Reads HAPIDATA.ADB from the course.
    TRecInitData ReadSpeechDataNames(const TBaggage& baggage);
    // The compiled name of a plain name, without case; empty when none matches.
    QString CompiledName(const QString& plainName) const;

private:
    // In the order of the table's columns.
    enum File
    {
        Config,
        CepMean,
        TriList,
        TriMmf,
        UserDict,
        FileCount
    };
    struct TPair
    {
        QString Compiled, Plain;
    };

    void Set(File file, const QString& compiled, const QString& plain);

    TPair pairs_[FileCount];
};

// The data files the library opens come from the course: the configuration from memory, the rest from the
// containers under their compiled names.
class TSpeechFiles
{
public:
    TSpeechFiles(const TBaggage& baggage, TSpeechDataNames names, QString configName, std::string configText);
    ~TSpeechFiles();

    // Registers the file callback with the library; only one set of files at a time.
    void Register();
    // Reads the whole item as the library would.
    std::string Open(const QString& name) const;

private:
    const TBaggage& baggage_;
    TSpeechDataNames names_;
    QString configName_;
    std::string configText_;
};

// The library's file callback, C convention.
extern "C" intptr_t BaggageFileCallback(intptr_t stream, int32_t action, intptr_t arg1, intptr_t arg2);

// The callbacks of an audio source that only captures: the library's other calls on it do nothing.
struct THapiCaptureCalls
{
    HapiDriverCurrentFunc Current;
    HapiDriverQueryFunc IsCapturing;
    HapiDriverQueryFunc Start;
    HapiDriverActionFunc Stop;
    HapiDriverQueryFunc NumSamples;
    HapiDriverGetSamplesFunc GetSamples;
};

// The driver of such a source of mono samples at the rate (per second), of the kind HapiSampleKind8 or 16.
HapiSrcDriverDef CaptureDriverDef(int rate, int32_t sampleKind, const THapiCaptureCalls& calls);
