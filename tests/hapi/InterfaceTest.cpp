// What the speech library refuses, how it reports faults, its calibration and how it reads its configuration.
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/speech/SpeechLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

using testing::HasSubstr;

namespace {

std::vector<int32_t> errors;

void RecordError(int32_t code)
{
    errors.push_back(code);
}

// The members of a model archive (ustar), by name.
using TArchive = std::map<std::string, std::string>;

TArchive ReadArchive(const std::string& bytes)
{
    TArchive members;
    for (size_t at = 0; at + 512 <= bytes.size() && bytes[at] != '\0';) {
        const std::string name(bytes.data() + at, strnlen(bytes.data() + at, 100));
        const size_t size = std::strtoull(bytes.substr(at + 124, 12).c_str(), nullptr, 8);
        at += 512;
        members[name] = bytes.substr(at, size);
        at += (size + 511) / 512 * 512;
    }
    return members;
}

std::string WriteArchive(const TArchive& members)
{
    std::string bytes;
    for (const auto& [name, content] : members) {
        std::string header(512, '\0');
        name.copy(header.data(), 99);
        std::snprintf(header.data() + 124, 12, "%011zo", content.size());
        header[156] = '0';
        std::strcpy(header.data() + 257, "ustar");
        bytes += header + content + std::string((512 - content.size() % 512) % 512, '\0');
    }
    return bytes + std::string(1024, '\0');
}

// The sample course's model with one member cut to that many bytes.
std::string ModelWithMemberCut(const std::string& member, size_t (*keep)(size_t))
{
    QFile file(BuildPath("sample/speech/MODEL.TAR"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TArchive members = ReadArchive(file.readAll().toStdString());
    std::string& content = members.at(member);
    content.resize(keep(content.size()));
    return WriteArchive(members);
}

} // namespace

TEST(Interface, ReportsAMissingOrDamagedModelFile)
{
    TSpeechLibrary library;
    errors.clear();
    ASSERT_EQ(hapiInitHAPI("test.config", RecordError), 0);
    TSpeechLibrary::ServeText("damaged.tar", std::string(2048, 'x'));
    // The decoder's own loader crashed on the first of these and ended the process on the others.
    TSpeechLibrary::ServeText("half-mdef.tar", ModelWithMemberCut("mdef", [](size_t size) { return size / 2; }));
    TSpeechLibrary::ServeText("short-means.tar", ModelWithMemberCut("means", [](size_t size) { return size - 4; }));
    TSpeechLibrary::ServeText("empty-tmat.tar", ModelWithMemberCut("transition_matrices", [](size_t) { return 0ul; }));
    const struct
    {
        const char* file;
        const char* message;
        int32_t code;
    } cases[] = {
        {"missing.tar", "Cannot open \"missing.tar\"", HapiErrorFile},
        {"damaged.tar", "no model archive", HapiErrorFormat},
        {"half-mdef.tar", "model is damaged", HapiErrorFormat},
        {"short-means.tar", "model is damaged", HapiErrorFormat},
        {"empty-tmat.tar", "model is damaged", HapiErrorFormat},
    };
    for (const auto& [file, message, code] : cases) {
        HapiHMMSet set = hapiCreateHMMSetObject();
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(hapiHMMSetOverrideHMMFile(set, file), 0);
        EXPECT_LT(hapiHMMSetInitialise(set), 0);
        EXPECT_THAT(HapiStatus(), HasSubstr(message));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), code);
        EXPECT_EQ(hapiBuildNetObject(HapiObjectKind, set, library.Dictionary(), nullptr), nullptr);
        hapiDeleteHMMSetObject(set);
    }
}

TEST(Interface, ReadsTheScoringOrRefusesItDamaged)
{
    TSpeechLibrary library;
    const struct
    {
        const char* text;
        const char* message; // nothing: read
    } cases[] = {
        {"utterance-weight 0.5\nword-duration-weight 1\ngoodness-knee 3\nutterance-phones 4\ngaussians 8\n"
         "spliced-gaussians 2\nstray-exponent 0.25\n"
         "phone AA -2 3 4.1 0.5\nphone B -2 3 # no lengths\n",
         ""},
        {"phone AA -2 3 4.1\n", "is damaged"},
        {"phone AA -2 3 4.1 0\n", "is damaged"},
        {"phone AA -2 3 long\n", "is damaged"},
        {"phone AA -2 3 4.1 0.5 7\n", "is damaged"},
        {"phone\n", "is damaged"},
        {"word-slope 2 3\n", "is damaged"},
        {"word-slope 2x\n", "is damaged"},
        {"word-slope\n", "has no number"},
        {"phone-floor -1\nphone-ceiling -5\n", "phone-floor lies above"},
        {"utterance-weight 1.5\n", "outside 0..1"},
        {"goodness-knee -1\n", "goodness-knee lies below 0"},
        {"utterance-phones -1\n", "utterance-phones lies below 0"},
        {"stray-exponent -0.25\n", "stray-exponent lies below 0"},
        {"gaussians 0\n", "gaussians is no whole number of at least 1"},
        {"gaussians 2.5\n", "gaussians is no whole number of at least 1"},
        {"gaussians 129\n", "more than its codebooks' 128"},
        {"spliced-gaussians -1\n", "spliced-gaussians is no whole number of at least 1"},
        {"spliced-gaussians 129\n", "spliced-gaussians is more than its codebooks' 128"},
        {"word-loudness-weight 1\n", "unknown value"},
    };
    for (const auto& [text, message] : cases) {
        TSpeechLibrary::ServeText("test.scoring", text);
        ASSERT_EQ(hapiOverrideConfStr("SCORING", "test.scoring"), 0);
        HapiHMMSet set = hapiCreateHMMSetObject();
        ASSERT_NE(set, nullptr);
        if (*message) {
            EXPECT_LT(hapiHMMSetInitialise(set), 0) << text;
            EXPECT_THAT(HapiStatus(), HasSubstr(message)) << text;
        } else {
            EXPECT_EQ(hapiHMMSetInitialise(set), 0) << text << HapiStatus();
        }
        hapiDeleteHMMSetObject(set);
    }
    ASSERT_EQ(hapiOverrideConfStr("SCORING", ""), 0);
}

TEST(Interface, RefusesBadLattices)
{
    TSpeechLibrary library;
    const HapiDict dict = library.Dictionary();
    const int word = library.EnsureWord("hello");
    ASSERT_GT(word, 0);
    errors.clear();

    HapiLat twoStarts = hapiCreateLatObject(dict, "two starts");
    hapiLatModify(twoStarts);
    const int a = hapiLatAddNode(twoStarts, word, 0), b = hapiLatAddNode(twoStarts, word, 0);
    const int end = hapiLatAddNode(twoStarts, HapiNullWord, 0);
    hapiLatAddArc(twoStarts, a, end);
    hapiLatAddArc(twoStarts, b, end);
    EXPECT_LT(hapiLatFinalise(twoStarts, 0, 0), 0);
    EXPECT_THAT(HapiStatus(), HasSubstr("more than one start"));
    EXPECT_EQ(hapiBuildNetObject(HapiObjectKind, library.Model(), dict, twoStarts), nullptr);
    EXPECT_THAT(HapiStatus(), HasSubstr("not finalised"));

    EXPECT_LT(hapiLatAddNode(twoStarts, 0, 0), 0);
    EXPECT_LT(hapiLatAddNode(twoStarts, 99999, 0), 0);
    EXPECT_LT(hapiLatAddArc(twoStarts, 1, 42), 0);
    EXPECT_LT(hapiLatAddSublatNode(twoStarts, twoStarts), 0);

    HapiLat cut = hapiCreateLatObject(dict, "cut");
    hapiLatModify(cut);
    hapiLatAddNode(cut, word, 0);
    hapiLatAddNode(cut, word, 0);
    ASSERT_EQ(hapiLatFinalise(cut, 1, 2), 0);
    EXPECT_EQ(hapiBuildNetObject(HapiObjectKind, library.Model(), dict, cut), nullptr);
    EXPECT_THAT(HapiStatus(), HasSubstr("no path"));

    // Refusals are the caller's business; the error callback hears only of the library's own faults.
    EXPECT_TRUE(errors.empty());

    hapiDeleteLatObject(cut);
    EXPECT_LT(hapiLatModify(cut), 0);
    EXPECT_THAT(HapiStatus(), HasSubstr("Not a valid object handle"));
}

TEST(Interface, AnswersTheGraphOfALatticeAndRefusesWhatItDoesNotHold)
{
    TSpeechLibrary library;
    HapiLat lat = hapiCreateLatObject(library.Dictionary(), "chain");
    ASSERT_EQ(hapiLatModify(lat), 0);
    const int a = hapiLatAddNode(lat, HapiNullWord, 0), b = hapiLatAddNode(lat, HapiNullWord, 0);
    const int c = hapiLatAddNode(lat, HapiNullWord, 0);
    const int ab = hapiLatAddArc(lat, a, b);
    EXPECT_LT(hapiLatFinalise(lat, 0, 0), 0);
    // A refused finalise keeps what was added, so the caller can finish the lattice.
    const int bc = hapiLatAddArc(lat, b, c);
    ASSERT_EQ(hapiLatFinalise(lat, 0, 0), 0) << HapiStatus();

    int arcs = 0;
    EXPECT_EQ(hapiLatSize(lat, &arcs), 3);
    EXPECT_EQ(arcs, 2);
    const struct
    {
        const char* call;
        int answer, expected;
    } cases[] = {
        {"first arc leaving b", hapiLatNodeFollArc(lat, b, 1), bc},
        {"second arc leaving b", hapiLatNodeFollArc(lat, b, 2), 0},
        {"first arc entering b", hapiLatNodePredArc(lat, b, 1), ab},
        {"arc entering a", hapiLatNodePredArc(lat, a, 1), 0},
        {"start of bc", hapiLatArcEnd(lat, bc, HapiArcStart), b},
        {"end of bc", hapiLatArcEnd(lat, bc, HapiArcEndNode), c},
    };
    for (const auto& [call, answer, expected] : cases)
        EXPECT_EQ(answer, expected) << call;

    const struct
    {
        std::function<int()> call;
        const char* message;
    } refused[] = {
        {[&] { return hapiLatArcEnd(lat, bc, 2); }, "Unknown end of an arc 2"},
        {[&] { return hapiLatArcEnd(lat, 0, HapiArcStart); }, "has no arc 0"},
        {[&] { return hapiLatNodeFollArc(lat, 4, 1); }, "has no node 4"},
        {[&] { return hapiLatAddNode(lat, HapiNullWord, 0); }, "is not being modified"},
        {[&] { return hapiLatSize(nullptr, &arcs); }, "Not a valid object handle"},
        {[&] { return hapiDictWordId(reinterpret_cast<HapiDict>(lat), "!NULL"); }, "Not a valid object handle"},
    };
    for (const auto& [call, message] : refused) {
        EXPECT_LT(call(), 0) << message;
        EXPECT_THAT(HapiStatus(), HasSubstr(message));
    }
    hapiDeleteLatObject(lat);
}

TEST(Interface, KeepsTheDictionary)
{
    TSpeechLibrary library;
    const HapiDict dict = library.Dictionary();
    EXPECT_EQ(hapiDictWordId(dict, "!NULL"), HapiNullWord);
    EXPECT_EQ(hapiDictPhoneId(dict, "no such phone"), 0);
    const int count = hapiDictAllPhoneNames(dict, nullptr);
    ASSERT_GT(count, 0);
    std::vector<const char*> names(size_t(count) + 1);
    hapiDictAllPhoneNames(dict, names.data());
    EXPECT_STREQ(hapiDictPhoneName(dict, 1), names[1]);

    const uint8_t phones[] = {uint8_t(hapiDictPhoneId(dict, "HH")), uint8_t(hapiDictPhoneId(dict, "AY")), 0};
    EXPECT_LT(hapiDictAddItem(dict, "hi", phones, "Hi"), 0); // not being modified
    ASSERT_EQ(hapiDictModify(dict), 0);
    const int hi = hapiDictAddItem(dict, "hi", phones, "Hi");
    ASSERT_GT(hi, 0);
    const uint8_t unknown[] = {250, 0};
    EXPECT_LT(hapiDictAddItem(dict, "bad", unknown, "bad"), 0);
    ASSERT_EQ(hapiDictFinalise(dict), 0);

    EXPECT_EQ(hapiDictWordId(dict, "hi"), hi);
    EXPECT_STREQ(hapiDictWordName(dict, hi), "hi");
    EXPECT_STREQ(hapiDictPronOutSym(dict, hi, 1), "Hi");
    uint8_t read[8] = {};
    EXPECT_EQ(hapiDictWordPron(dict, hi, 1, read), 2);
    EXPECT_EQ(read[0], phones[0]);
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(hapiDictWordId(dict, "bad"), 0);
}

TEST(Interface, CalibratesNoiseAndSpeech)
{
    TSpeechLibrary library;
    const TRecording speech = LoadRecording("/usr/share/pocketsphinx/test/data/cards/001.wav");
    const HapiCalibration measured = library.Calibrate(Join({Noise(1.0, 30), speech, Noise(1.0, 30)}));
    EXPECT_NEAR(measured.noiseLevel, 10 * std::log10(30.0 * 30 / 0.32768), 3);
    EXPECT_GT(measured.speechLevel, measured.noiseLevel + 15);
    EXPECT_GT(measured.speechMs, 300);

    const HapiCalibration quiet = library.Calibrate(Noise(2.0, 30));
    EXPECT_EQ(quiet.speechLevel, -1);
    EXPECT_GT(quiet.frames, 150);
}

namespace {

// Numbers written with a comma, as in much of Europe. Made in a folder of its own, since a machine may have no
// such locale installed; it lasts as long as the object, which puts back the locale and search path it found.
class TCommaLocale
{
public:
    TCommaLocale()
    {
        const QString source = folder_.Write("comma.def", "LC_NUMERIC\n"
                                                          "decimal_point \"<U002C>\"\n"
                                                          "thousands_sep \"<U002E>\"\n"
                                                          "grouping 3;3\n"
                                                          "END LC_NUMERIC\n");
        // It warns of the categories left out, and makes the locale all the same.
        TChildProcess({"localedef", "-c", "-i", source, "-f", "UTF-8", folder_.Path("comma")}).WaitForExit();
        if (const char* path = std::getenv("LOCPATH"))
            searchPath_ = path;
        locale_ = std::setlocale(LC_NUMERIC, nullptr);
        setenv("LOCPATH", folder_.Path().toLocal8Bit().constData(), 1);
        set_ = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    }
    ~TCommaLocale()
    {
        std::setlocale(LC_NUMERIC, locale_.c_str());
        if (searchPath_)
            setenv("LOCPATH", searchPath_->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }

    bool IsSet() const { return set_; }

private:
    TTempFolder folder_;
    std::string locale_;
    std::optional<std::string> searchPath_;
    bool set_ = false;
};

} // namespace

TEST(Interface, ReadsNumbersOfTheConfigurationWithAPointUnderAnyLocale)
{
    const TCommaLocale comma;
    ASSERT_TRUE(comma.IsSet()) << "localedef made no locale";
    ASSERT_EQ(std::strtod("9.5", nullptr), 9.0) << "the locale reads no point";
    const struct
    {
        const char* value;
        bool read;
    } cases[] = {{"9.5", true}, {"+12", true}, {"1e1", true}, {"9,5", false}, {"9.5 dB", false}, {"+-9", false}};
    for (const auto& [value, read] : cases) {
        TSpeechLibrary library({std::string("SPEECHTHRESH = ") + value});
        std::string failure;
        try {
            library.Calibrate(Noise(1.0, 30));
        } catch (const std::exception&) {
            failure = HapiStatus();
        }
        EXPECT_EQ(failure.empty(), read) << value << ": " << failure;
        if (!read) {
            EXPECT_THAT(failure, HasSubstr("is not a number")) << value;
        }
    }
}
