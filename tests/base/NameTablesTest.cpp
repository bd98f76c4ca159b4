#include "base/VekTypes.h"
#include "platform/core/Text.h"
#include "support/common/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(NameTables, LanguagesKeepTheCodesThatExportsAndFileNamesUse)
{
    const struct
    {
        TLanguage language;
        const char* code;
        const char* shortCode;
        const char* nativeName;
    } cases[] = {
        {LANG_NONE, "?", "", "None"},
        {LANG_ENGLISH, "en", "E", "US English"},
        {LANG_ENGLISH_BRITISH, "en", "BE", "British English"},
        {LANG_GREEK, "gr", "G", "Ελληνικά"},
        {LANG_JAPANESE, "jp", "J", "日本語"},
        {LANG_SWEDISH, "sw", "SW", "Svenska"},
        {LANG_SPANISH_POLITE, "es", "S", "Español"},
        {LANG_UNUSED, "?", "UU", "unused"},
        {LANG_CHINESE, "zh", "CS", "中文"},
        {LANG_ARABIC, "ar", "A", "?Arabic"},
        {LANG_PORTUGUESE_BRAZIL, "pt", "PB", "Português"},
        {LANG_DANISH, "da", "DK", "Dansk"},
        {LANG_CZECH, "cs", "CZ", "Česky"},
        {LANG_VIETNAMESE, "vi", "VI", "tiếng Việt"},
        {LANG_UNDEFINED, "?", "", "None"},
    };
    for (const auto& [language, code, shortCode, nativeName] : cases) {
        EXPECT_EQ(LanguageCode(language), code) << int(language);
        EXPECT_EQ(LanguageShortCode(language), shortCode) << int(language);
        EXPECT_EQ(LanguageNativeName(language), nativeName) << int(language);
    }
    EXPECT_EQ(LanguageName(LANG_UNUSED), "«unused»");
    EXPECT_EQ(LanguageIdentifier(LANG_VIETNAMESE), "LANG_VIETNAMESE");
}

TEST(NameTables, FolderLayoutGroupsChangeAtTheirLastItemCount)
{
    const int lastCountOfGroup[] = {3, 6, 8, 12, 15, 20, 24, 30};
    ASSERT_EQ(std::ssize(FolderLayoutGroups), 30);
    for (int count = 1; count <= 30; ++count) {
        const int group = int(std::ranges::lower_bound(lastCountOfGroup, count) - std::begin(lastCountOfGroup)) + 1;
        EXPECT_EQ(FolderLayoutGroups[count - 1], group) << count << " items";
    }
}

TEST(NameTables, ChangeOperationsAreFoundWithoutRegardToCase)
{
    const std::pair<const char*, TChangeOperation> cases[] = {
        {"apply", TChangeOperation::Apply},     {"DELETE", TChangeOperation::Delete},
        {"Replace", TChangeOperation::Replace}, {"Selected", TChangeOperation::None},
        {"", TChangeOperation::None},
    };
    for (const auto& [name, operation] : cases)
        EXPECT_EQ(ChangeOperationFromName(name), operation) << name;
}

TEST(NameTables, HelpTipsShareTheContextOfTheExerciseTopics)
{
    const std::vector<THelpTipData> tips = HelpTips();
    ASSERT_EQ(tips.size(), 64u);
    const std::tuple<int, const char*, int, const char*> cases[] = {
        {0, "TExerciseHowTo", 629553, ""},
        {2, "TDialogHowTo", 629555, "Dialog.swf"},
        {10, "TTopLevel", 629563, ""},
        {11, "TAnswer", 629564, ""},
        {27, "TReadingComprehension", 629564, ""},
        {28, "TDialog", 629565, ""},
        {39, "TSPHowTo", 629576, "SagiPlan.swf"},
        {53, "TGuidedTour", 629590, "Demo.exe"},
        {61, "TIntroduction44", 629598, ""},
        {62, "TInteractiveDialog", 643003, ""},
        {63, "TVirtualClassroom", 651354, ""},
    };
    for (const auto& [row, name, context, file] : cases) {
        EXPECT_EQ(tips[row].Name, name) << row;
        EXPECT_EQ(tips[row].HelpContext, context) << row;
        EXPECT_EQ(tips[row].File, file) << row;
    }
    EXPECT_EQ(std::ranges::count_if(tips, [](const THelpTipData& tip) { return !tip.File.isEmpty(); }), 5);
}

TEST(NameTables, AccentsFoldToTheirCapitalsAndQuotesToTheApostrophe)
{
    EXPECT_EQ(AnsiToWide(AccentFoldFrom), QString("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝß¿¡´`’‘"));
    EXPECT_EQ(AnsiToWide(AccentFoldTo), QString("AAAAAACEEEEIIIINOOOOOUUUUYS?!''''"));
}
