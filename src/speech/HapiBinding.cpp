#include "speech/HapiBinding.h"

#include "coursedata/container/Bag.h"
#include "coursedata/course/CourseTable.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

std::string_view HapiImage();

namespace {

THapiEntryPoints Entries;
bool Loaded = false;
std::function<void()> ErrorHook;
thread_local std::exception_ptr KeptException;
// The kept exception is the library's own error, which ends a running pass as RaiseRecognizerError does.
thread_local bool KeptLibraryError = false;

struct TOpenFile
{
    std::string Data;
    int64_t Position = 0;
};

std::mutex FilesMutex;
const TSpeechFiles* CurrentFiles = nullptr;
std::map<intptr_t, TOpenFile> OpenFiles;
intptr_t NextHandle = 1;

QString CurrentStatusText()
{
    std::string buffer(HapiStatusSize, '\0');
    if (Entries.hapiCurrentStatus)
        Entries.hapiCurrentStatus(buffer.data());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer.empty() ? QString("[no message available]") : AnsiToWide(buffer);
}

} // namespace

void LoadHapiLibrary()
{
    if (Loaded)
        return;
    try {
        const TEmbeddedModule module("HAPI", HapiImage());
#define HAPI_BIND_ENTRY(name) Entries.name = reinterpret_cast<decltype(&::name)>(module.Find(#name));
        HAPI_ENTRY_POINTS(HAPI_BIND_ENTRY)
#undef HAPI_BIND_ENTRY
    } catch (const EModuleError& error) {
        throw ERecognizer(Format("Cannot load \"%s\"! (%s)", "HAPI", error.Message()));
    }
    Loaded = true;
}

void UnloadHapiLibrary()
{
    Entries = {};
    Loaded = false;
}

bool IsHapiLoaded()
{
    return Loaded;
}

const THapiEntryPoints& Hapi()
{
    if (!Loaded)
        throw ERecognizer("Recognizer is not initialized");
    return Entries;
}

void RaiseHapiError()
{
    const QString text = CurrentStatusText();
    RaiseRecognizerError(Format("HAPI error: %s", text));
    throw ERecognizer(text); // not reached
}

void SetRecognizerErrorHook(std::function<void()> hook)
{
    ErrorHook = std::move(hook);
}

void RaiseRecognizerError(const QString& message)
{
    if (message.isEmpty())
        return;
    if (ErrorHook)
        ErrorHook();
    throw ERecognizer(message);
}

void KeepCallbackException(std::exception_ptr error)
{
    if (!KeptException)
        KeptException = std::move(error);
}

void RaiseKeptCallbackException()
{
    if (!KeptException)
        return;
    const std::exception_ptr error = std::exchange(KeptException, nullptr);
    if (std::exchange(KeptLibraryError, false) && ErrorHook)
        ErrorHook();
    std::rethrow_exception(error);
}

extern "C" void HapiErrorCallback(int32_t code)
{
    if (KeptException)
        return;
    KeepCallbackException(
        std::make_exception_ptr(ERecognizer(Format("HAPI error: %s (%d)", CurrentStatusText(), code))));
    KeptLibraryError = true;
}

TRecInitData TSpeechDataNames::ReadSpeechDataNames(const TBaggage& baggage)
{
    static constexpr const char* Names[FileCount] = {"CONFIG", "CEPMEAN", "TRI_LIST", "TRI_MMF", "USERDICT"};
    TATable table(&baggage);
    table.SetTableName("HAPIDATA.ADB");
    table.Open();
    TRecInitData data;
    if (table.RecordCount() > 0) {
        table.First();
        const TRow row(table);
        for (int i = 0; i < FileCount; ++i)
            Set(File(i), row.OptionalText((std::string(Names[i]) + "_COMPILED").c_str()), row.OptionalText(Names[i]));
        data.NoCompiledLists = !baggage.FileExists(pairs_[TriList].Compiled);
        if (data.NoCompiledLists)
            for (QString* name : {&pairs_[TriMmf].Compiled, &pairs_[TriMmf].Plain})
                *name = ChangeFileExt(*name, ".hmf");
    }
    table.Close();
    data.ConfigName = pairs_[Config].Plain;
    data.CepMeanName = pairs_[CepMean].Plain;
    data.TriListName = pairs_[TriList].Plain;
    data.TriMmfName = pairs_[TriMmf].Plain;
    data.UserDictName = pairs_[UserDict].Plain;
    return data;
}

void TSpeechDataNames::Set(File file, const QString& compiled, const QString& plain)
{
    pairs_[file] = {compiled, plain};
}

QString TSpeechDataNames::CompiledName(const QString& plainName) const
{
    for (const TPair& pair : pairs_)
        if (pair.Plain.compare(plainName, Qt::CaseInsensitive) == 0)
            return pair.Compiled;
    return {};
}

TSpeechFiles::TSpeechFiles(const TBaggage& baggage, TSpeechDataNames names, QString configName, std::string configText)
    : baggage_(baggage), names_(std::move(names)), configName_(std::move(configName)),
      configText_(std::move(configText))
{}

TSpeechFiles::~TSpeechFiles()
{
    const std::lock_guard lock(FilesMutex);
    if (CurrentFiles == this)
        CurrentFiles = nullptr;
}

void TSpeechFiles::Register()
{
    {
        const std::lock_guard lock(FilesMutex);
        CurrentFiles = this;
    }
    HapiCall(Hapi().hapiRegisterFileCallback, &BaggageFileCallback);
}

std::string TSpeechFiles::Open(const QString& name) const
{
    if (name.compare(configName_, Qt::CaseInsensitive) == 0)
        return configText_;
    return baggage_.ReadItem(names_.CompiledName(name));
}

namespace {

intptr_t OpenFile(const char* name)
{
    const std::lock_guard lock(FilesMutex);
    if (!CurrentFiles)
        throw ERecognizer("The speech data is not open");
    // Names reach the library, and come back, in code page 1252.
    TOpenFile file{CurrentFiles->Open(AnsiToWide(name))};
    const intptr_t handle = NextHandle++;
    OpenFiles.emplace(handle, std::move(file));
    return handle;
}

intptr_t ReadFile(intptr_t stream, void* buffer, int64_t size)
{
    const std::lock_guard lock(FilesMutex);
    TOpenFile& file = OpenFiles.at(stream);
    const int64_t count = std::max<int64_t>(std::min(size, int64_t(file.Data.size()) - file.Position), 0);
    if (count > 0)
        std::memcpy(buffer, file.Data.data() + file.Position, size_t(count));
    file.Position += count;
    return intptr_t(count);
}

// Only the low byte of the origin counts.
intptr_t SeekFile(intptr_t stream, int64_t offset, intptr_t origin)
{
    const std::lock_guard lock(FilesMutex);
    TOpenFile& file = OpenFiles.at(stream);
    const int64_t base = (origin & 0xFF) == HapiSeekStart     ? 0
                         : (origin & 0xFF) == HapiSeekCurrent ? file.Position
                                                              : int64_t(file.Data.size());
    const int64_t position = base + offset;
    if (position < 0)
        return -1;
    file.Position = position;
    return intptr_t(position);
}

intptr_t TellFile(intptr_t stream)
{
    const std::lock_guard lock(FilesMutex);
    return intptr_t(OpenFiles.at(stream).Position);
}

intptr_t CloseFile(intptr_t stream)
{
    const std::lock_guard lock(FilesMutex);
    OpenFiles.erase(stream);
    return 0;
}

} // namespace

// The library's file callback passes addresses as integers.
// NOLINTBEGIN(performance-no-int-to-ptr): see above
extern "C" intptr_t BaggageFileCallback(intptr_t stream, int32_t action, intptr_t arg1, intptr_t arg2)
{
    try {
        switch (action) {
        case HapiFileOpen:
            return OpenFile(reinterpret_cast<const char*>(arg1));
        case HapiFileRead:
            return ReadFile(stream, reinterpret_cast<void*>(arg1), int64_t(arg2));
        case HapiFileSeek:
            return SeekFile(stream, int64_t(arg1), arg2);
        case HapiFileTell:
            return TellFile(stream);
        case HapiFileClose:
            return CloseFile(stream);
        default:
            throw ERecognizer(Format("BaggageFileCallback: unknown action '%s'", QString(QChar(action))));
        }
    } catch (...) {
        KeepCallbackException(std::current_exception());
        return action == HapiFileOpen ? 0 : -1;
    }
}
// NOLINTEND(performance-no-int-to-ptr)

extern "C" void CaptureDriverNoOp(HapiDriverStatus*, void*) {}

HapiSrcDriverDef CaptureDriverDef(int rate, int32_t sampleKind, const THapiCaptureCalls& calls)
{
    // The library counts time in units of 100 ns.
    constexpr double LibraryTicksPerSecond = 10'000'000.0;
    HapiSrcDriverDef driver{};
    driver.reserved1 = 1;
    driver.samplePeriod = LibraryTicksPerSecond / rate;
    driver.sampleKind = sampleKind;
    driver.open = driver.close = driver.reserved3 = driver.reserved4 = &CaptureDriverNoOp;
    driver.reserved5 = driver.reserved6 = driver.playWave = &CaptureDriverNoOp;
    driver.current = calls.Current;
    driver.isCapturing = calls.IsCapturing;
    driver.start = calls.Start;
    driver.stop = calls.Stop;
    driver.numSamples = calls.NumSamples;
    driver.getSamples = calls.GetSamples;
    return driver;
}
