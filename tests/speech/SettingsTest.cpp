#include "speech/HapiSettings.h"
#include "speech/RecognitionResults.h"

#include <gtest/gtest.h>

TEST(HapiSettings, ReadsSectionsKeysAndCommentsAndWritesThemBack)
{
    THAPISettings settings;
    settings.Load("hparm: TARGETKIND = MFCC_0 # the features\n"
                  "# a comment\n"
                  "\n"
                  "NOSUCH: X=1\r\n"
                  "SOURCERATE=453.51\n"
                  "HAPI: WORDBEAM=100\n"
                  "HAPI: WORDBEAM=\n");

    EXPECT_EQ(settings.Value(THAPISettings::Hparm, "targetkind"), "MFCC_0");
    EXPECT_EQ(settings.Value(THAPISettings::Unknown, "X"), "1");
    EXPECT_EQ(settings.Value(THAPISettings::Plain, "SOURCERATE"), "453.51");
    EXPECT_EQ(settings.Value(THAPISettings::Hapi, "WORDBEAM"), "");
    EXPECT_EQ(settings.Text(), "X=1\r\nHPARM:\t\tTARGETKIND=MFCC_0\r\nSOURCERATE=453.51\r\n");
}

TEST(HapiSettings, TurnsTheNoiseLevelIntoTheSilenceEnergy)
{
    const struct
    {
        float noise;
        const char* energy;
    } cases[] = {{0, "40"}, {-3, "40"}, {37.6f, "38"}, {36.5f, "36"}, {37.5f, "38"}};
    for (const auto& [noise, energy] : cases)
        EXPECT_EQ(SilenceEnergyFor(noise), energy) << noise;
}

TEST(RecognitionResults, RescalesLowConfidencesUpwards)
{
    const struct
    {
        float before, after;
    } cases[] = {{0.1f, 0.16f}, {0.2f, 0.3f}, {0.4f, 0.6f}, {0.5f, 0.6f}, {0.79f, 0.948f}, {0.8f, 0.8f}, {1.0f, 0.99f}};
    TRecognitionResults results;
    for (const auto& [before, after] : cases)
        results.Add("w", {}, before, 0, 0);
    RescaleConfidences(results);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(results.Items(int(i)).Confidence, cases[i].after) << cases[i].before;
}

TEST(RecognitionResults, WeighsTheSentenceByWordLengthAndMovesWhole)
{
    TRecognitionResults results;
    EXPECT_EQ(results.SentenceConfidence(), 0.0f);
    results.Add("a", {}, 1.0f, 0, 100);
    results.Add("four", {}, 0.5f, 100, 400);
    results.SetSamples({1, 2, 3});
    EXPECT_FLOAT_EQ(results.SentenceConfidence(), (1.0f + 4 * 0.5f) / 5);
    EXPECT_EQ(results.Text(), "a four");

    TRecognitionResults target;
    target.Add("old", {}, 0, 0, 0);
    results.MoveTo(target);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.SampleCount(), 3);
    EXPECT_EQ(results.Count(), 0);
    EXPECT_EQ(results.SampleCount(), 0);
}

TEST(RecognitionResults, FormatsPhoneScoresWithoutShortPauses)
{
    float mean = -1;
    const TPhoneScore word[] = {{"sp", 0.9f}, {"k", 0.8f}, {"ae", 0.5f}, {"t", 0.125f}};
    EXPECT_EQ(FormatPhoneScores(word, mean), "k (80%) ae (50%) t (12%)  \u00B7  47%");
    EXPECT_NEAR(mean, 0.475f, 1e-6);

    const TPhoneScore pause[] = {{"sp", 0.7f}};
    EXPECT_EQ(FormatPhoneScores(pause, mean), "  \u00B7  0%");
    EXPECT_EQ(mean, 0.0f);
}
