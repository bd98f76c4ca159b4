#include "base/VekTypes.h"

#include "platform/core/Text.h"

namespace {

struct TLanguageRow
{
    const char* Identifier;
    const char* Name;
    const char* Code;
    const char* ShortCode;
    const char* NativeName;
};

// Exports and media names rely on "gr", "jp" and "sw", though they are not the standard codes.
constexpr TLanguageRow Languages[LanguageCount] = {
    {"LANG_NONE", "None", "?", "", "None"},
    {"LANG_GERMAN", "German", "de", "D", "Deutsch"},
    {"LANG_ENGLISH", "English", "en", "E", "US English"},
    {"LANG_ENGLISH_BRITISH", "British English", "en", "BE", "British English"},
    {"LANG_DUTCH", "Dutch", "nl", "N", "Nederlands"},
    {"LANG_FRENCH", "French", "fr", "F", "Français"},
    {"LANG_GREEK", "Greek", "gr", "G", "Ελληνικά"},
    {"LANG_ITALIAN", "Italian", "it", "I", "Italiano"},
    {"LANG_JAPANESE", "Japanese", "jp", "J", "日本語"},
    {"LANG_POLISH", "Polish", "pl", "PL", "Polski"},
    {"LANG_PORTUGUESE", "Portuguese", "pt", "P", "Português"},
    {"LANG_RUSSIAN", "Russian", "ru", "R", "Русский"},
    {"LANG_SPANISH", "Spanish", "es", "S", "Español"},
    {"LANG_SWEDISH", "Swedish", "sw", "SW", "Svenska"},
    {"LANG_TURKISH", "Turkish", "tr", "T", "Türkçe"},
    {"LANG_SPANISH_POLITE", "Spanish (polite)", "es", "S", "Español"},
    {"LANG_ITALIAN_POLITE", "Italian (polite)", "it", "I", "Italiano"},
    {"LANG_GERMAN_POLITE", "German (polite)", "de", "D", "Deutsch"},
    {"LANG_FRENCH_POLITE", "French (polite)", "fr", "F", "Français"},
    {"LANG_DUTCH_POLITE", "Dutch (polite)", "nl", "N", "Nederlands"},
    {"LANG_KOREAN", "Korean", "ko", "K", "한국어"},
    {"LANG_UNUSED", "«unused»", "?", "UU", "unused"},
    {"LANG_CHINESE", "Chinese", "zh", "CS", "中文"},
    {"LANG_ARABIC", "Arabic", "ar", "A", "?Arabic"},
    {"LANG_PORTUGUESE_BRAZIL", "Portuguese (Brazil)", "pt", "PB", "Português"},
    {"LANG_THAI", "Thai", "th", "TH", "ไทย"},
    {"LANG_DANISH", "Danish", "da", "DK", "Dansk"},
    {"LANG_CZECH", "Czech", "cs", "CZ", "Česky"},
    {"LANG_FINNISH", "Finnish", "fi", "FI", "Suomi"},
    {"LANG_CATALAN", "Catalan", "ca", "CA", "Català"},
    {"LANG_VIETNAMESE", "Vietnamese", "vi", "VI", "tiếng Việt"},
};

const TLanguageRow& RowOf(TLanguage language)
{
    return Languages[language < LanguageCount ? language : LANG_NONE];
}

constexpr struct
{
    const char* Name;
    int HelpContext;
    const char* File = "";
} HelpTipRows[] = {
    {"TExerciseHowTo", 629553},
    {"TTestHowTo", 629554},
    {"TDialogHowTo", 629555, "Dialog.swf"},
    {"TConversationHowTo", 629556, "VideoDialog.swf"},
    {"TCoursePlannerHowTo", 629557},
    {"TExamHowTo", 629558},
    {"TVocabularyHowTo", 629559, "Vocabulary.swf"},
    {"TQuickCheck", 629560},
    {"TReview", 629561},
    {"TTest", 629562},
    {"TTopLevel", 629563},
    {"TAnswer", 629564},
    {"TDragDrop", 629564},
    {"TFillText", 629564},
    {"TFillTextToggle", 629564},
    {"TItemRecognition", 629564},
    {"TListening", 629564},
    {"TMarkText", 629564},
    {"TMultipleChoice", 629564},
    {"TPictureChoice", 629564},
    {"TScrambledSentence", 629564},
    {"TScrambledTable", 629564},
    {"TSentenceRecognition", 629564},
    {"TSentenceTraining", 629564},
    {"TSpeechRecognition", 629564},
    {"TStaticBefore", 629564},
    {"TVocaro", 629564},
    {"TReadingComprehension", 629564},
    {"TDialog", 629565},
    {"TConversation", 629566},
    {"TCoursePlanner", 629567},
    {"TExam", 629568},
    {"TVocabularyFunction", 629569},
    {"TMyWords", 629570},
    {"WordFolder", 629571},
    {"IndexCardBox", 629572},
    {"TWindows", 629573},
    {"TNavigation", 629574},
    {"TNavigationVocaro", 629575},
    {"TSPHowTo", 629576, "SagiPlan.swf"},
    {"TSPContent", 629577},
    {"TSPUsage", 629578},
    {"TSPContextMenu", 629579},
    {"TSPSagiGraph", 629580},
    {"TSPVocabulary", 629581},
    {"TTranslate", 629582},
    {"Calibrate", 629583},
    {"TMyExercises", 629584},
    {"TestOverview", 629585},
    {"Print", 629586},
    {"Netzine", 629587},
    {"Newsfeed", 629588},
    {"TVocabularyExport", 629589},
    {"TGuidedTour", 629590, "Demo.exe"},
    {"TIntroduction0", 629591},
    {"TIntroduction11", 629592},
    {"TIntroduction23", 629593},
    {"TIntroduction24", 629594},
    {"TIntroduction31", 629595},
    {"TIntroduction42", 629596},
    {"TIntroduction43", 629597},
    {"TIntroduction44", 629598},
    {"TInteractiveDialog", 643003},
    {"TVirtualClassroom", 651354},
};

} // namespace

QString LanguageIdentifier(TLanguage language)
{
    return RowOf(language).Identifier;
}

QString LanguageName(TLanguage language)
{
    return RowOf(language).Name;
}

QString LanguageCode(TLanguage language)
{
    return RowOf(language).Code;
}

QString LanguageShortCode(TLanguage language)
{
    return RowOf(language).ShortCode;
}

QString LanguageNativeName(TLanguage language)
{
    return RowOf(language).NativeName;
}

TChangeOperation ChangeOperationFromName(std::string_view name)
{
    for (std::size_t operation = 0; operation < ChangeOperationNames.size(); ++operation) {
        if (AnsiSameText(name, ChangeOperationNames[operation]))
            return TChangeOperation(operation);
    }
    return TChangeOperation::None;
}

std::vector<THelpTipData> HelpTips()
{
    std::vector<THelpTipData> tips;
    for (const auto& row : HelpTipRows)
        tips.push_back({row.Name, row.File, row.HelpContext});
    return tips;
}
