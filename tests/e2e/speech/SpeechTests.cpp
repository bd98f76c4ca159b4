// A learner speaks to the real Player on the sample course, through the test microphone: voice commands open a unit
// and an exercise, and a spoken sentence is scored and stored in the plan.

#include "coursedata/course/UnitList.h"
#include "platform/core/Files.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <gmock/gmock.h>

namespace {

constexpr int Units = 1010;
constexpr int Hotel = 1200;
constexpr int SayItLikeAnna = 1210;

class Speech : public testing::Test
{
protected:
    void Start()
    {
        run.emplace(QStringList{"/BAG=" + BuildPath("sample/COURSE.BAG"), "/FILE"});
        desktop.WaitForWindow("Weekend");
        ASSERT_EQ(run->NextNode(), Units);
    }

    // The Player does not listen while it talks, as the tutor does at a new screen.
    void WaitUntilThePlayerIsQuiet()
    {
        constexpr size_t QuietSamples = 22050;
        ASSERT_TRUE(WaitFor([&] {
            const TSamples heard = sound.Heard();
            return heard.size() >= QuietSamples &&
                   std::all_of(heard.end() - QuietSamples, heard.end(), [](int16_t sample) { return sample == 0; });
        }));
    }

    // Says it and waits for the Player to have heard it, as the check point that begins so tells. A learner who is
    // not heard says it again.
    void Say(const QString& text, const std::string& heardAs)
    {
        const QString path = SpokenSentence(text, disk.Path());
        for (int attempt = 0; attempt < 3; ++attempt) {
            WaitUntilThePlayerIsQuiet();
            const int heard = Count(heardAs);
            sound.SpeakFile(path);
            ASSERT_TRUE(WaitFor([&] { return !sound.IsSpeaking(); }));
            if (WaitFor([&] { return Count(heardAs) > heard; }, 8000))
                return;
        }
        FAIL() << "The Player did not hear \"" << text.toStdString() << "\"\n" << run->Errors();
    }

    int Count(const std::string& text) const
    {
        const std::string errors = run->Errors();
        int count = 0;
        for (auto at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1))
            ++count;
        return count;
    }

    std::string LastHeard() const
    {
        const std::string errors = run->Errors();
        const auto at = errors.rfind("Heard: ");
        return at == std::string::npos ? std::string() : errors.substr(at, errors.find('\n', at) - at);
    }

    static int StoredVoiceScore(int id)
    {
        TUnitList plan;
        plan.LoadFromBytes(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml"));
        const TUnitList* node = plan.ForEachUnit([id](TUnitList&, TUnitList& unit) { return unit.GetID() == id; });
        return node ? std::atoi(node->Properties.ReadValue("PronunciationResultSum").c_str()) : -1;
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    std::optional<TPlayerRun> run;
};

} // namespace

TEST_F(Speech, VoiceCommandsOpenAUnitAndAnExerciseWhoseSentenceIsScoredTwice)
{
    Start();
    Say("Vocaro, at the hotel", "Heard: At ");
    EXPECT_EQ(run->NextNode(), Hotel) << LastHeard();
    Say("Vocaro, say it like Anna", "Heard: Say ");
    EXPECT_EQ(run->NextNode(), SayItLikeAnna) << LastHeard();

    // The panel plays the learner's recording back after a score: recognition pauses and listens again.
    for (int attempt = 1; attempt <= 2; ++attempt)
        Say("I have a room for two nights.", "Heard: I ");
    ASSERT_EQ(run->Terminate(), 0) << run->Errors();
    EXPECT_GT(StoredVoiceScore(SayItLikeAnna), 50);
}
