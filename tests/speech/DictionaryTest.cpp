// Words that the speech dictionary gains from the course's transcriptions, and how they reach the library.
#include "SpeechCourse.h"

#include "coursedata/container/Bag.h"
#include "speech/Engine.h"
#include "support/speech/Failure.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class DictionaryTest : public testing::Test
{
protected:
    DictionaryTest()
    {
        engine.RecognizerInit(data, files);
        dictionary.Provider = [this](const QString& word, QString&) {
            asked << word;
            return transcriptions.value(word);
        };
    }

    // The phones of one pronunciation of a word, by name.
    QStringList PhonesOf(int id, int pron)
    {
        uint8_t phones[256] = {};
        const int count = Hapi().hapiDictWordPron(dictionary.Handle(), id, pron, phones);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << FromHapiText(Hapi().hapiDictPhoneName(dictionary.Handle(), phones[i]));
        return names;
    }

    TSpeechCourse course{{"go"}};
    TSpeechDataNames names;
    TRecInitData data = names.ReadSpeechDataNames(Baggage());
    TSpeechFiles files{Baggage(), names, data.ConfigName, Baggage().ReadItem("HAPI.CFG")};
    TRecognitionEngine engine;
    TRecDictionary& dictionary = engine.Dictionary();
    QMap<QString, QString> transcriptions;
    QStringList asked;
};

} // namespace

TEST_F(DictionaryTest, PartsPhonesAtEveryKindOfBlankAndRefusesAnEmptyAlternativeAnywhere)
{
    transcriptions["spread"] = QString::fromUtf16(u"HH\tAH\r\nL\x7fOW\xa0R  T");
    const int spread = dictionary.EnsureWord("spread");
    ASSERT_GT(spread, 0);
    EXPECT_EQ(PhonesOf(spread, 1), QStringList({"HH", "AH", "L", "OW", "R", "T"}));

    for (const auto& [word, transcription] :
         {std::pair{"leading", "/HH AH"}, {"middle", "HH AH//L OW"}, {"trailing", "HH AH/ "}}) {
        transcriptions[word] = transcription;
        EXPECT_EQ(FailureOf([&] { dictionary.EnsureWord(word); }), QString("Pronunciation for '%1' unknown").arg(word));
    }
}

// The library takes words in code page 1252: what the code page lacks must not turn different words into one.
TEST_F(DictionaryTest, KeepsWordsOfOtherScriptsApartAndGivesThemBackAsTheyWere)
{
    const QString hello = QString::fromUtf16(u"你好"), goodbye = QString::fromUtf16(u"再见");
    transcriptions[hello] = "N IY HH AW";
    transcriptions[goodbye] = "Z AY JH EH N";
    const int first = dictionary.EnsureWord(hello);
    const int second = dictionary.EnsureWord(goodbye);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(asked, QStringList({hello, goodbye}));
    EXPECT_EQ(PhonesOf(second, 1), QStringList({"Z", "AY", "JH", "EH", "N"}));
    EXPECT_EQ(dictionary.WordName(second), goodbye);
    EXPECT_EQ(FromHapiText(Hapi().hapiDictPronOutSym(dictionary.Handle(), second, 1)), goodbye);
    EXPECT_EQ(dictionary.DictWordIdOf(QString::fromUtf16(u"再")), 0);

    transcriptions[QString::fromUtf16(u"café")] = "K AE F EY";
    const int cafe = dictionary.EnsureWord(QString::fromUtf16(u"café"));
    EXPECT_EQ(Hapi().hapiDictWordId(dictionary.Handle(), "caf\xe9"), cafe);
}

TEST(HapiText, IsCodePage1252WithReferencesForWhatItLacks)
{
    const struct
    {
        QString text;
        std::string narrow;
    } cases[] = {
        {"go", "go"},
        {QString::fromUtf16(u"Größe €5 don’t"), "Gr\xf6\xdf"
                                                "e \x80"
                                                "5 don\x92t"},
        {QString::fromUtf16(u"łódź"), "&#x0142;\xf3"
                                      "d&#x017A;"},
        {QString::fromUtf16(u"\U0001D11E"), "&#xD834;&#xDD1E;"},
        {"&#x41; & b", "&#x0026;#x41; & b"},
    };
    for (const auto& [text, narrow] : cases) {
        EXPECT_EQ(ToHapiText(text), narrow) << qPrintable(text);
        EXPECT_EQ(FromHapiText(narrow.c_str()), text) << narrow;
    }
}
