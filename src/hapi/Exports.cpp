// The exported calls: each checks its handles, runs guarded and answers as the interface promises.
#include "hapi/Audio.h"
#include "hapi/Config.h"
#include "hapi/Dictionary.h"
#include "hapi/Files.h"
#include "hapi/Hapi.h"
#include "hapi/Lattice.h"
#include "hapi/Model.h"
#include "hapi/Network.h"
#include "hapi/Recogniser.h"
#include "hapi/Status.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace hapi;

namespace {

// The live objects of one kind. A handle is the object's address; one that is not here is refused, so a
// deleted or foreign handle cannot be followed.
template <class Object, class Handle>
class Registry
{
public:
    Handle Add(std::shared_ptr<Object> object)
    {
        std::lock_guard guard(lock_);
        Object* address = object.get();
        objects_[address] = std::move(object);
        return reinterpret_cast<Handle>(address);
    }

    std::shared_ptr<Object> Find(Handle handle) const
    {
        std::lock_guard guard(lock_);
        const auto found = objects_.find(reinterpret_cast<Object*>(handle));
        if (found == objects_.end())
            Fail("Not a valid object handle");
        return found->second;
    }

    void Remove(Handle handle)
    {
        std::shared_ptr<Object> object;
        {
            std::lock_guard guard(lock_);
            const auto found = objects_.find(reinterpret_cast<Object*>(handle));
            if (found == objects_.end())
                Fail("Not a valid object handle");
            object = std::move(found->second);
            objects_.erase(found);
        }
    }

    void Clear()
    {
        std::map<Object*, std::shared_ptr<Object>> objects;
        {
            std::lock_guard guard(lock_);
            objects.swap(objects_);
        }
    }

private:
    mutable std::mutex lock_;
    std::map<Object*, std::shared_ptr<Object>> objects_;
};

// Objects in use by a recognition hold their own references, so a handle deleted meanwhile stays sound.
struct Objects
{
    Registry<Model, HapiHMMSet> models;
    Registry<Source, HapiSource> sources;
    Registry<Coder, HapiCoder> coders;
    Registry<Dictionary, HapiDict> dictionaries;
    Registry<Lattice, HapiLat> lattices;
    Registry<Network, HapiNet> networks;
    Registry<Recogniser, HapiRec> recognisers;
    Registry<Result, HapiRes> results;
};

Objects& All()
{
    static Objects& objects = *new Objects;
    return objects;
}

std::mutex initLock;
bool initialised = false;

void CheckInitialised()
{
    std::lock_guard guard(initLock);
    if (!initialised)
        Fail("The speech library is not initialised");
}

template <class Action>
int32_t Call(Action action)
{
    return Guarded<int32_t>(HapiFailed, [&] {
        if constexpr (std::is_void_v<decltype(action())>) {
            action();
            return int32_t(0);
        } else {
            return int32_t(action());
        }
    });
}

template <class Handle, class Action>
Handle Create(Action action)
{
    return Guarded<Handle>(nullptr, [&] {
        CheckInitialised();
        return action();
    });
}

template <class Object, class Handle>
int32_t Delete(Registry<Object, Handle>& registry, Handle handle)
{
    return Call([&] { registry.Remove(handle); });
}

std::string Text(const char* text, const char* what)
{
    if (!text)
        Fail(std::string("No ") + what + " given");
    return text;
}

// hapiResAllWordIds and its kin: element 0 gets the count, the values follow.
template <class Value, class Get>
int32_t FillFromOne(Value* array, int count, Get get)
{
    if (array) {
        array[0] = Value(count);
        for (int i = 1; i <= count; ++i)
            array[i] = get(i);
    }
    return count;
}

const Pronunciation& PronunciationOf(HapiDict dict, int32_t word, int32_t pron)
{
    const Word& found = All().dictionaries.Find(dict)->At(word);
    if (pron < 1 || pron > int(found.prons.size()))
        Fail("The word \"" + found.name + "\" has no pronunciation " + std::to_string(pron));
    return found.prons[size_t(pron - 1)];
}

void CheckScoreKind(int32_t kind, bool ofWord = false)
{
    if (kind != HapiScoreConfidence && !(ofWord && kind == HapiScoreOwn))
        Fail("Unknown kind of score " + std::to_string(kind));
}

// Of a word or a phone of a result.
template <class Span>
void CopyTimes(const Span& span, double* startMs, double* endMs)
{
    if (startMs)
        *startMs = span.startMs;
    if (endMs)
        *endMs = span.endMs;
}

} // namespace

extern "C" {

int32_t hapiRegisterFileCallback(HapiFileFunc callback)
{
    SetFileCallback(callback);
    return 0;
}

int32_t hapiRegisterConfCallback(HapiConfFunc)
{
    return 0;
}

int32_t hapiInitHAPI(const char* config, HapiErrorFunc error)
{
    return Call([&] {
        SetErrorCallback(error);
        const std::string name = Text(config, "configuration");
        Config::Instance().Load(ReadDataFile(name));
        std::lock_guard guard(initLock);
        initialised = true;
    });
}

int32_t hapiCloseHAPI(void)
{
    return Call([&] {
        {
            std::lock_guard guard(initLock);
            initialised = false;
        }
        All().results.Clear();
        All().recognisers.Clear();
        All().networks.Clear();
        All().lattices.Clear();
        All().dictionaries.Clear();
        All().coders.Clear();
        All().sources.Clear();
        All().models.Clear();
        Config::Instance().Clear();
    });
}

int32_t hapiCurrentStatus(char* buffer)
{
    return CopyStatus(buffer);
}

int32_t hapiOverrideConfStr(const char* key, const char* value)
{
    return Call([&] { Config::Instance().Override(Text(key, "key"), Text(value, "value")); });
}

HapiHMMSet hapiCreateHMMSetObject(void)
{
    return Create<HapiHMMSet>([] { return All().models.Add(std::make_shared<Model>()); });
}

int32_t hapiHMMSetOverrideHMMFile(HapiHMMSet set, const char* name)
{
    return Call([&] { All().models.Find(set)->OverrideFile(Text(name, "file name")); });
}

int32_t hapiHMMSetInitialise(HapiHMMSet set)
{
    return Call([&] { All().models.Find(set)->Initialise(); });
}

int32_t hapiDeleteHMMSetObject(HapiHMMSet set)
{
    return Delete(All().models, set);
}

int32_t hapiRegisterSrcDriver(const HapiSrcDriverDef* driver)
{
    return Call([&] {
        if (!driver)
            Fail("No audio driver given");
        return RegisterDriver(*driver);
    });
}

HapiSource hapiCreateSourceObject(int32_t driver)
{
    return Create<HapiSource>([&] { return All().sources.Add(std::make_shared<Source>(driver)); });
}

int32_t hapiSourceInitialise(HapiSource source)
{
    return Call([&] { All().sources.Find(source)->Initialise(); });
}

int32_t hapiSourceStart(HapiSource source)
{
    return Call([&] { All().sources.Find(source)->Start(); });
}

int32_t hapiSourceStop(HapiSource source)
{
    return Call([&] { All().sources.Find(source)->Stop(); });
}

int32_t hapiDeleteSourceObject(HapiSource source)
{
    return Delete(All().sources, source);
}

HapiCoder hapiCreateCoderObject(HapiSource source)
{
    return Create<HapiCoder>([&] { return All().coders.Add(std::make_shared<Coder>(All().sources.Find(source))); });
}

int32_t hapiCoderInitialise(HapiCoder coder, const char*)
{
    return Call([&] { All().coders.Find(coder)->Initialise(); });
}

int32_t hapiCoderResetSession(HapiCoder coder)
{
    return Call([&] { All().coders.Find(coder)->ResetSession(); });
}

int32_t hapiCoderPrepare(HapiCoder coder)
{
    return Call([&] { All().coders.Find(coder)->Prepare(); });
}

int32_t hapiCoderComplete(HapiCoder coder)
{
    return Call([&] { All().coders.Find(coder)->Complete(); });
}

int32_t hapiCoderAccessWave(HapiCoder coder, int32_t start, int32_t end, void* buffer)
{
    return Call([&] { return All().coders.Find(coder)->AccessWave(start, end, buffer); });
}

int32_t hapiCoderCalibrateSpeech(HapiCoder coder, HapiCalibration* result)
{
    return Call([&] {
        if (!result)
            Fail("No calibration record given");
        All().coders.Find(coder)->Calibrate(*result);
    });
}

int32_t hapiDeleteCoderObject(HapiCoder coder)
{
    return Delete(All().coders, coder);
}

HapiDict hapiCreateDictObject(void)
{
    return Create<HapiDict>([] { return All().dictionaries.Add(std::make_shared<Dictionary>()); });
}

int32_t hapiDictOverrideFileName(HapiDict dict, const char* name)
{
    return Call([&] { All().dictionaries.Find(dict)->OverrideFileName(Text(name, "file name")); });
}

int32_t hapiDictInitialise(HapiDict dict)
{
    return Call([&] { All().dictionaries.Find(dict)->Initialise(); });
}

int32_t hapiDeleteDictObject(HapiDict dict)
{
    return Delete(All().dictionaries, dict);
}

int32_t hapiDictModify(HapiDict dict)
{
    return Call([&] { All().dictionaries.Find(dict)->Modify(); });
}

int32_t hapiDictAddItem(HapiDict dict, const char* word, const uint8_t* phones, const char* outSym)
{
    return Call([&] { return All().dictionaries.Find(dict)->AddItem(Text(word, "word"), phones, outSym); });
}

int32_t hapiDictFinalise(HapiDict dict)
{
    return Call([&] { All().dictionaries.Find(dict)->Finalise(); });
}

int32_t hapiDictWordId(HapiDict dict, const char* word)
{
    return Call([&] { return All().dictionaries.Find(dict)->WordId(Text(word, "word")); });
}

const char* hapiDictWordName(HapiDict dict, int32_t word)
{
    return Guarded<const char*>(nullptr, [&] { return All().dictionaries.Find(dict)->At(word).name.c_str(); });
}

int32_t hapiDictPhoneId(HapiDict dict, const char* phone)
{
    return Call([&] { return All().dictionaries.Find(dict)->Phones().Find(Text(phone, "phone")); });
}

const char* hapiDictPhoneName(HapiDict dict, int32_t phone)
{
    return Guarded<const char*>(nullptr, [&] {
        const auto dictionary = All().dictionaries.Find(dict);
        if (phone < 1 || phone > dictionary->Phones().Count())
            Fail("There is no phone " + std::to_string(phone));
        return dictionary->PhoneNames()[size_t(phone)];
    });
}

int32_t hapiDictAllPhoneNames(HapiDict dict, const char** names)
{
    return Call([&] {
        const auto dictionary = All().dictionaries.Find(dict);
        if (!dictionary->Initialised())
            Fail("The dictionary is not initialised");
        const auto& all = dictionary->PhoneNames();
        if (names)
            std::copy(all.begin(), all.end(), names);
        return int32_t(all.size() - 1);
    });
}

int32_t hapiDictWordPron(HapiDict dict, int32_t word, int32_t pron, uint8_t* phones)
{
    return Call([&] {
        const auto& list = PronunciationOf(dict, word, pron).phones;
        if (phones) {
            std::copy(list.begin(), list.end(), phones);
            phones[list.size()] = 0;
        }
        return int32_t(list.size());
    });
}

const char* hapiDictPronOutSym(HapiDict dict, int32_t word, int32_t pron)
{
    return Guarded<const char*>(nullptr, [&] { return PronunciationOf(dict, word, pron).outSym.c_str(); });
}

HapiLat hapiCreateLatObject(HapiDict dict, const char* name)
{
    return Create<HapiLat>(
        [&] { return All().lattices.Add(std::make_shared<Lattice>(All().dictionaries.Find(dict), name ? name : "")); });
}

int32_t hapiLatModify(HapiLat lat)
{
    return Call([&] { All().lattices.Find(lat)->Modify(); });
}

int32_t hapiLatAddNode(HapiLat lat, int32_t word, int32_t)
{
    return Call([&] { return All().lattices.Find(lat)->AddNode(word); });
}

int32_t hapiLatAddSublatNode(HapiLat lat, HapiLat sub)
{
    return Call([&] { return All().lattices.Find(lat)->AddSublatNode(All().lattices.Find(sub)); });
}

int32_t hapiLatAddArc(HapiLat lat, int32_t from, int32_t to)
{
    return Call([&] { return All().lattices.Find(lat)->AddArc(from, to); });
}

int32_t hapiLatArcScore(HapiLat lat, int32_t arc, int32_t kind, float score)
{
    return Call([&] {
        if (kind != HapiArcScoreLm)
            Fail("Unknown kind of arc score " + std::to_string(kind));
        All().lattices.Find(lat)->SetArcScore(arc, score);
    });
}

int32_t hapiLatFinalise(HapiLat lat, int32_t start, int32_t end)
{
    return Call([&] { All().lattices.Find(lat)->Finalise(start, end); });
}

int32_t hapiLatSize(HapiLat lat, int32_t* arcs)
{
    return Call([&] {
        const auto lattice = All().lattices.Find(lat);
        if (arcs)
            *arcs = lattice->ArcCount();
        return lattice->NodeCount();
    });
}

int32_t hapiLatNodeFollArc(HapiLat lat, int32_t node, int32_t index)
{
    return Call([&] {
        const auto& arcs = All().lattices.Find(lat)->NodeAt(node).following;
        return index >= 1 && index <= int(arcs.size()) ? arcs[size_t(index - 1)] : 0;
    });
}

int32_t hapiLatNodePredArc(HapiLat lat, int32_t node, int32_t index)
{
    return Call([&] {
        const auto& arcs = All().lattices.Find(lat)->NodeAt(node).preceding;
        return index >= 1 && index <= int(arcs.size()) ? arcs[size_t(index - 1)] : 0;
    });
}

int32_t hapiLatArcEnd(HapiLat lat, int32_t arc, int32_t end)
{
    return Call([&] {
        const Lattice::Arc& found = All().lattices.Find(lat)->ArcAt(arc);
        if (end != HapiArcStart && end != HapiArcEndNode)
            Fail("Unknown end of an arc " + std::to_string(end));
        return end == HapiArcStart ? found.from : found.to;
    });
}

int32_t hapiDeleteLatObject(HapiLat lat)
{
    return Delete(All().lattices, lat);
}

HapiNet hapiBuildNetObject(int32_t kind, HapiHMMSet set, HapiDict dict, HapiLat lat)
{
    return Create<HapiNet>([&] {
        if (kind != HapiObjectKind)
            Fail("Unknown kind of network " + std::to_string(kind));
        const auto model = All().models.Find(set);
        if (!model->Initialised())
            Fail("The acoustic model is not initialised");
        return All().networks.Add(
            std::make_shared<Network>(*model, *All().dictionaries.Find(dict), *All().lattices.Find(lat)));
    });
}

int32_t hapiDeleteNetObject(HapiNet net)
{
    return Delete(All().networks, net);
}

HapiRec hapiCreateRecObject(int32_t kind, int32_t mode, HapiHMMSet set, HapiNet)
{
    return Create<HapiRec>([&] {
        if (kind != HapiObjectKind || mode != HapiRecMode)
            Fail("Unknown kind of recogniser");
        return All().recognisers.Add(std::make_shared<Recogniser>(All().models.Find(set)));
    });
}

int32_t hapiRecInitialise(HapiRec rec)
{
    return Call([&] { All().recognisers.Find(rec)->Initialise(); });
}

int32_t hapiRecRecognise(HapiRec rec, HapiNet net, HapiCoder coder, HapiRes final, int32_t interval, HapiRes partial,
                         HapiRecCallback callback)
{
    return Call([&] {
        const auto recogniser = All().recognisers.Find(rec);
        const auto network = All().networks.Find(net);
        const auto input = All().coders.Find(coder);
        const auto finalResult = final ? All().results.Find(final) : nullptr;
        const auto partialResult = partial ? All().results.Find(partial) : nullptr;
        return recogniser->Recognise(*network, *input, finalResult.get(), interval, partialResult.get(), callback);
    });
}

int32_t hapiDeleteRecObject(HapiRec rec)
{
    return Delete(All().recognisers, rec);
}

HapiRes hapiCreateResObject(HapiRec rec, int32_t mask)
{
    return Create<HapiRes>([&] {
        All().recognisers.Find(rec);
        return All().results.Add(std::make_shared<Result>(mask));
    });
}

int32_t hapiResSetAttachment(HapiRes res, void* attachment)
{
    return Call([&] { All().results.Find(res)->SetAttachment(attachment); });
}

void* hapiResGetAttachment(HapiRes res)
{
    return Guarded<void*>(nullptr, [&] { return All().results.Find(res)->Attachment(); });
}

int32_t hapiResTraceInfo(HapiRes res, int32_t level, int32_t size, char* buffer)
{
    return Call([&] {
        if (level != HapiTraceText && level != HapiTraceEvidence)
            Fail("Unknown trace level " + std::to_string(level));
        if (!buffer || size < 1)
            Fail("No room for the trace");
        const auto result = All().results.Find(res);
        const std::string& trace = level == HapiTraceText ? result->trace : result->evidence;
        const size_t length = std::min(trace.size(), size_t(size - 1));
        std::memcpy(buffer, trace.data(), length);
        buffer[length] = '\0';
        return int32_t(length);
    });
}

int32_t hapiResAllWordIds(HapiRes res, int32_t* words)
{
    return Call([&] {
        const auto result = All().results.Find(res);
        return FillFromOne(words, int(result->words.size()),
                           [&](int i) { return int32_t(result->words[size_t(i - 1)].word); });
    });
}

int32_t hapiResAllOutSyms(HapiRes res, const char** outSyms)
{
    return Call([&] {
        const auto result = All().results.Find(res);
        const int count = int(result->words.size());
        if (outSyms) {
            outSyms[0] = nullptr;
            for (int i = 1; i <= count; ++i)
                outSyms[i] = result->words[size_t(i - 1)].outSym.c_str();
        }
        return count;
    });
}

float hapiResWordScore(HapiRes res, int32_t word, int32_t kind)
{
    return Guarded<float>(-1.0f, [&] {
        CheckScoreKind(kind, true);
        const ResultWord& found = All().results.Find(res)->WordAt(word);
        return kind == HapiScoreOwn ? found.ownScore : found.score;
    });
}

int32_t hapiResWordTimes(HapiRes res, int32_t word, double* startMs, double* endMs)
{
    return Call([&] { CopyTimes(All().results.Find(res)->WordAt(word), startMs, endMs); });
}

int32_t hapiResAllPhoneIds(HapiRes res, int32_t word, int32_t* phones)
{
    return Call([&] {
        const ResultWord& found = All().results.Find(res)->WordAt(word);
        return FillFromOne(phones, int(found.phones.size()),
                           [&](int i) { return int32_t(found.phones[size_t(i - 1)].phone); });
    });
}

int32_t hapiResPhoneId(HapiRes res, int32_t word, int32_t phone)
{
    return Call([&] { return All().results.Find(res)->PhoneAt(word, phone).phone; });
}

int32_t hapiResPhoneTimes(HapiRes res, int32_t word, int32_t phone, double* startMs, double* endMs)
{
    return Call([&] { CopyTimes(All().results.Find(res)->PhoneAt(word, phone), startMs, endMs); });
}

float hapiResPhoneScore(HapiRes res, int32_t word, int32_t phone, int32_t kind)
{
    return Guarded<float>(-1.0f, [&] {
        CheckScoreKind(kind);
        return All().results.Find(res)->PhoneAt(word, phone).score;
    });
}

int32_t hapiResClear(HapiRes res)
{
    return Call([&] { All().results.Find(res)->Clear(); });
}

int32_t hapiDeleteResObject(HapiRes res)
{
    return Delete(All().results, res);
}

} // extern "C"
