// The exported calls. The decoder is not in yet: every object call fails with a status that says so.
#include "hapi/Hapi.h"

#include <cstring>

namespace {

thread_local char status[HapiStatusSize];

int32_t Refuse()
{
    std::strcpy(status, "The speech decoder is not available in this build");
    return -1;
}

template <class T>
T RefuseNull()
{
    Refuse();
    return nullptr;
}

} // namespace

extern "C" {

int32_t hapiRegisterFileCallback(HapiFileFunc)
{
    return 0;
}
int32_t hapiRegisterConfCallback(HapiConfFunc)
{
    return 0;
}
int32_t hapiInitHAPI(const char*, HapiErrorFunc)
{
    return Refuse();
}
int32_t hapiCloseHAPI(void)
{
    return 0;
}
int32_t hapiCurrentStatus(char* buffer)
{
    std::strcpy(buffer, status);
    return int32_t(std::strlen(status));
}
int32_t hapiOverrideConfStr(const char*, const char*)
{
    return 0;
}
HapiHMMSet hapiCreateHMMSetObject(void)
{
    return RefuseNull<HapiHMMSet>();
}
int32_t hapiHMMSetOverrideHMMFile(HapiHMMSet, const char*)
{
    return Refuse();
}
int32_t hapiHMMSetInitialise(HapiHMMSet)
{
    return Refuse();
}
int32_t hapiDeleteHMMSetObject(HapiHMMSet)
{
    return Refuse();
}
int32_t hapiRegisterSrcDriver(const HapiSrcDriverDef*)
{
    return Refuse();
}
HapiSource hapiCreateSourceObject(int32_t)
{
    return RefuseNull<HapiSource>();
}
int32_t hapiSourceInitialise(HapiSource)
{
    return Refuse();
}
int32_t hapiSourceStart(HapiSource)
{
    return Refuse();
}
int32_t hapiSourceStop(HapiSource)
{
    return Refuse();
}
int32_t hapiDeleteSourceObject(HapiSource)
{
    return Refuse();
}
HapiCoder hapiCreateCoderObject(HapiSource)
{
    return RefuseNull<HapiCoder>();
}
int32_t hapiCoderInitialise(HapiCoder, const char*)
{
    return Refuse();
}
int32_t hapiCoderResetSession(HapiCoder)
{
    return Refuse();
}
int32_t hapiCoderPrepare(HapiCoder)
{
    return Refuse();
}
int32_t hapiCoderComplete(HapiCoder)
{
    return Refuse();
}
int32_t hapiCoderAccessWave(HapiCoder, int32_t, int32_t, void*)
{
    return Refuse();
}
int32_t hapiCoderCalibrateSpeech(HapiCoder, HapiCalibration*)
{
    return Refuse();
}
int32_t hapiDeleteCoderObject(HapiCoder)
{
    return Refuse();
}
HapiDict hapiCreateDictObject(void)
{
    return RefuseNull<HapiDict>();
}
int32_t hapiDictOverrideFileName(HapiDict, const char*)
{
    return Refuse();
}
int32_t hapiDictInitialise(HapiDict)
{
    return Refuse();
}
int32_t hapiDeleteDictObject(HapiDict)
{
    return Refuse();
}
int32_t hapiDictModify(HapiDict)
{
    return Refuse();
}
int32_t hapiDictAddItem(HapiDict, const char*, const uint8_t*, const char*)
{
    return Refuse();
}
int32_t hapiDictFinalise(HapiDict)
{
    return Refuse();
}
int32_t hapiDictWordId(HapiDict, const char*)
{
    return Refuse();
}
const char* hapiDictWordName(HapiDict, int32_t)
{
    return RefuseNull<const char*>();
}
int32_t hapiDictPhoneId(HapiDict, const char*)
{
    return Refuse();
}
const char* hapiDictPhoneName(HapiDict, int32_t)
{
    return RefuseNull<const char*>();
}
int32_t hapiDictAllPhoneNames(HapiDict, const char**)
{
    return Refuse();
}
int32_t hapiDictWordPron(HapiDict, int32_t, int32_t, uint8_t*)
{
    return Refuse();
}
const char* hapiDictPronOutSym(HapiDict, int32_t, int32_t)
{
    return RefuseNull<const char*>();
}
HapiLat hapiCreateLatObject(HapiDict, const char*)
{
    return RefuseNull<HapiLat>();
}
int32_t hapiLatModify(HapiLat)
{
    return Refuse();
}
int32_t hapiLatAddNode(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiLatAddSublatNode(HapiLat, HapiLat)
{
    return Refuse();
}
int32_t hapiLatAddArc(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiLatArcScore(HapiLat, int32_t, int32_t, float)
{
    return Refuse();
}
int32_t hapiLatFinalise(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiLatSize(HapiLat, int32_t*)
{
    return Refuse();
}
int32_t hapiLatNodeFollArc(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiLatNodePredArc(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiLatArcEnd(HapiLat, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiDeleteLatObject(HapiLat)
{
    return Refuse();
}
HapiNet hapiBuildNetObject(int32_t, HapiHMMSet, HapiDict, HapiLat)
{
    return RefuseNull<HapiNet>();
}
int32_t hapiDeleteNetObject(HapiNet)
{
    return Refuse();
}
HapiRec hapiCreateRecObject(int32_t, int32_t, HapiHMMSet, HapiNet)
{
    return RefuseNull<HapiRec>();
}
int32_t hapiRecInitialise(HapiRec)
{
    return Refuse();
}
int32_t hapiRecRecognise(HapiRec, HapiNet, HapiCoder, HapiRes, int32_t, HapiRes, HapiRecCallback)
{
    return Refuse();
}
int32_t hapiDeleteRecObject(HapiRec)
{
    return Refuse();
}
HapiRes hapiCreateResObject(HapiRec, int32_t)
{
    return RefuseNull<HapiRes>();
}
int32_t hapiResSetAttachment(HapiRes, void*)
{
    return Refuse();
}
void* hapiResGetAttachment(HapiRes)
{
    return RefuseNull<void*>();
}
int32_t hapiResTraceInfo(HapiRes, int32_t, int32_t, char*)
{
    return Refuse();
}
int32_t hapiResAllWordIds(HapiRes, int32_t*)
{
    return Refuse();
}
int32_t hapiResAllOutSyms(HapiRes, const char**)
{
    return Refuse();
}
float hapiResWordScore(HapiRes, int32_t, int32_t)
{
    return float(Refuse());
}
int32_t hapiResWordTimes(HapiRes, int32_t, double*, double*)
{
    return Refuse();
}
int32_t hapiResAllPhoneIds(HapiRes, int32_t, int32_t*)
{
    return Refuse();
}
int32_t hapiResPhoneId(HapiRes, int32_t, int32_t)
{
    return Refuse();
}
int32_t hapiResPhoneTimes(HapiRes, int32_t, int32_t, double*, double*)
{
    return Refuse();
}
float hapiResPhoneScore(HapiRes, int32_t, int32_t, int32_t)
{
    return float(Refuse());
}
int32_t hapiResClear(HapiRes)
{
    return Refuse();
}
int32_t hapiDeleteResObject(HapiRes)
{
    return Refuse();
}

} // extern "C"
