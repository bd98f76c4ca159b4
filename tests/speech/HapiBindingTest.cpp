#include "speech/HapiBinding.h"
#include "coursedata/container/Bag.h"
#include "support/containers/OpenCourse.h"
#include "support/speech/Failure.h"
#include "support/speech/SpeechData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Opens the file through the library's callback and reads it whole, in small pieces.
std::string ReadThroughCallback(const char* name)
{
    const intptr_t stream = BaggageFileCallback(0, 'o', intptr_t(name), 0);
    RaiseKeptCallbackException();
    std::string bytes;
    char block[7];
    for (intptr_t count; (count = BaggageFileCallback(stream, 'r', intptr_t(block), sizeof block)) > 0;)
        bytes.append(block, size_t(count));
    BaggageFileCallback(stream, 'c', 0, 0);
    return bytes;
}

} // namespace

TEST(HapiBinding, ReportsTheLibrarysStatusWithAndWithoutItsCode)
{
    LoadHapiLibrary();
    QString empty;
    // A thread of its own has no status yet.
    std::thread([&] {
        HapiErrorCallback(7);
        empty = FailureOf([] { RaiseKeptCallbackException(); });
    }).join();
    EXPECT_EQ(empty, "HAPI error: [no message available] (7)");

    EXPECT_LT(Hapi().hapiDictModify(reinterpret_cast<HapiDict>(intptr_t(8))), 0);
    EXPECT_EQ(FailureOf([] { RaiseHapiError(); }), "HAPI error: Not a valid object handle");
    EXPECT_EQ(FailureOf([] { RaiseRecognizerError(""); }), "no failure");
}

// The library speaks code page 1252, in the names it opens and in its status.
TEST(HapiBinding, ServesSpeechDataWhoseNamesAreNotAscii)
{
    LoadHapiLibrary();
    const TOpenCourse course(TContainerWriter()
                                 .Add(SpeechDataNames({{"CONFIG", "Einstellung-\u00E4.cfg"},
                                                       {"CONFIG_COMPILED", "CFG.BIN"},
                                                       {"USERDICT", "W\u00F6rter.dic"},
                                                       {"USERDICT_COMPILED", "WOERTER.DIC"}}))
                                 .Add("WOERTER.DIC", "the words"));
    TSpeechDataNames names;
    const TRecInitData data = names.ReadSpeechDataNames(Baggage());
    TSpeechFiles files(Baggage(), names, data.ConfigName, "Gr\xFC\xDF");
    files.Register();

    EXPECT_EQ(ReadThroughCallback("EINSTELLUNG-\xE4.CFG"), "Gr\xFC\xDF");
    EXPECT_EQ(ReadThroughCallback("w\xF6rter.dic"), "the words");
    EXPECT_EQ(FailureOf([] { HapiCall(Hapi().hapiInitHAPI, "einstellung-\xE4.cfg", &HapiErrorCallback); }),
              "HAPI error: Bad configuration line \"Gr\u00FC\u00DF\" (1)");
}
