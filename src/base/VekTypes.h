// The enumerations and records that the whole Player shares, and the tables of their names.
// Courses and profiles store these numbers. The 8-bit texts of the tables are plain ASCII unless noted.
#pragma once

#include "platform/core/Flags.h"
#include "platform/core/Geometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TLanguage : std::uint8_t
{
    LANG_NONE,
    LANG_GERMAN,
    LANG_ENGLISH,
    LANG_ENGLISH_BRITISH,
    LANG_DUTCH,
    LANG_FRENCH,
    LANG_GREEK,
    LANG_ITALIAN,
    LANG_JAPANESE,
    LANG_POLISH,
    LANG_PORTUGUESE,
    LANG_RUSSIAN,
    LANG_SPANISH,
    LANG_SWEDISH,
    LANG_TURKISH,
    LANG_SPANISH_POLITE,
    LANG_ITALIAN_POLITE,
    LANG_GERMAN_POLITE,
    LANG_FRENCH_POLITE,
    LANG_DUTCH_POLITE,
    LANG_KOREAN,
    LANG_UNUSED,
    LANG_CHINESE,
    LANG_ARABIC,
    LANG_PORTUGUESE_BRAZIL,
    LANG_THAI,
    LANG_DANISH,
    LANG_CZECH,
    LANG_FINNISH,
    LANG_CATALAN,
    LANG_VIETNAMESE,
    LANG_UNDEFINED = 127 // no language is determined
};
inline constexpr int LanguageCount = LANG_VIETNAMESE + 1;
using TLanguageArray = std::vector<TLanguage>;

// A number from a course that names no language counts as LANG_UNDEFINED.
constexpr TLanguage ToLanguage(int number)
{
    return number >= 0 && number < LanguageCount ? TLanguage(number) : LANG_UNDEFINED;
}
// The language as a number of seven bits, as addresses of course pages and the portal take it.
constexpr int LanguageNumber(TLanguage language)
{
    return int(language) & LANG_UNDEFINED;
}

// For LANG_UNDEFINED these give what they give for LANG_NONE.
QString LanguageIdentifier(TLanguage language); // "LANG_GERMAN"
QString LanguageName(TLanguage language);       // "German"
QString LanguageCode(TLanguage language);       // "de"
QString LanguageShortCode(TLanguage language);  // "D"
QString LanguageNativeName(TLanguage language); // "Deutsch"

// An integer, or an integer followed by "%".
using TIntegerPercentage = QString;

enum THintType : std::uint8_t
{
    hintNothing,
    hintDialogRepeat,
    hintDialogPause,
    hintDialogTransBubble,
    hintExerciseErrorBubble,
    hintExerciseTransBubble,
    hintExerciseReplay,
    hintExerciseDictionary
};

enum class TExerciseType : std::uint8_t
{
    None,
    DragDrop,
    FillGap,
    MultipleChoice,
    Answer,
    ScrambledSentence,
    ScrambledTable,
    SentenceTraining,
    PictureChoice,
    SpeechRecognition,
    Intro,
    ItemRecognition,
    MarkText,
    Extro,
    VoiceCommands
};

enum class TSkillCategory : std::uint8_t
{
    Pronunciation,
    Grammar,
    Vocabulary,
    Comprehension,
    Listening,
    Translation,
    Writing,
    None
};
inline constexpr int SkillCategoryCount = 8;

// A set of skill categories: bit n stands for category n.
enum class SkillBit : std::uint8_t
{
};
using TSkillCategories = TFlags<SkillBit>;
inline constexpr TSkillCategories AllSkillCategories = TSkillCategories::FromBits(0xFF);

constexpr SkillBit ToSkillBit(TSkillCategory category)
{
    return SkillBit(1 << int(category));
}

inline constexpr std::array<const char*, SkillCategoryCount> SkillNames = {
    "Pronunciation",           "Grammar",     "Vocabulary", "Reading Comprehension",
    "Listening Comprehension", "Translation", "Writing",    "None"};
// The values of a plan node's "Category".
inline constexpr std::array<const char*, SkillCategoryCount> SkillShortNames = {
    "Pronunciation", "Grammar", "Vocabulary", "Comprehension", "Listening", "Translation", "Writing", "None"};

enum class TChangeOperation : std::uint8_t
{
    None,
    Insert,
    Update,
    Delete,
    Replace,
    Select,
    Apply
};
inline constexpr std::array ChangeOperationNames = {"None", "Insert", "Update", "Delete", "Replace", "Select", "Apply"};
// Without regard to case; None for an unknown name.
TChangeOperation ChangeOperationFromName(std::string_view name);

// A line of a results page.
struct TFolderResult
{
    int CaptionID = 0;
    int Percent = 0;

    bool operator==(const TFolderResult&) const = default;
};
using TFolderCategoryResults = std::vector<TFolderResult>;

struct THelpTipData
{
    QString Name;
    QString File;
    int HelpContext = 0; // the ID of the topic's caption
};
std::vector<THelpTipData> HelpTips();

// A request to look up a word that lies at this place of the screen.
struct TDictLookUp
{
    TRect Rect;
    QString Word;
};

// What the plan and printing know of an exercise without loading it.
struct TExerciseInfo
{
    int ID = 0;
    TExerciseType Type = TExerciseType::None;
    TLanguage Language = LANG_NONE;
    std::uint16_t Category = 0;
    std::uint16_t Domain = 0;
    std::uint16_t TestOptions = 0;
    std::uint32_t OptionFlags = 0;
    std::uint16_t Level = 0;
    std::int16_t Duration = 0;
    int Instruction = 0;
    // Another exercise whose record a look-up may return instead.
    int Link = 0;
    QString Headline;
    QString ContentDescription, GrammarDescription, IntentionDescription, PronunciationDescription;
    // Comma lists of feature IDs.
    std::string GrammarFeatures, ContentFeatures, IntentionFeatures, PronunciationFeatures;
};

inline constexpr std::array LevelNames = {"", "Z0", "A1", "A2", "B1", "B2"};
inline constexpr std::array GenderCodes = {"n", "f", "m"};
inline constexpr std::array FolderAttributeNames = {"ID",   "DISABLED", "EXCLUDED", "EXPANDED", "TOP",
                                                    "NAME", "INTRO",    "EXTRO",    "PICT",     "X",
                                                    "Y",    "BG",       "AUDIO",    "HIDDEN"};
// They go in front of "GoodComments", "MediumComments" and "BadComments".
inline constexpr std::array CommentPrefixes = {"", "Exam", "SentenceTraining"};
inline constexpr std::array ExampleMarkers = {"Ex.", "Bsp.", "Ej.", "Es.", "Esempio", "Ejemplo", "Exemple", "Beispiel"};

inline constexpr std::array GermanArticles = {"der", "die", "das", "eine", "ein"};
inline constexpr std::array FrenchArticles = {"la", "les", "le", "une", "un", "des", "l'"};
inline constexpr std::array ItalianArticles = {"il", "la", "lo", "le", "l'", "i", "gli", "un'", "una", "uno", "un"};
inline constexpr std::array SpanishArticles = {"el", "las", "la", "los", "lo", "unos", "unas", "una", "un"};

// Capitals with accents and typographic marks in code page 1252, and what each is folded to.
inline constexpr std::string_view AccentFoldFrom =
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD5\xD6"
    "\xD9\xDA\xDB\xDC\xDD\xDF\xBF\xA1\xB4\x60\x92\x91";
inline constexpr std::string_view AccentFoldTo = "AAAAAACEEEEIIIINOOOOOUUUUYS?!''''";
static_assert(AccentFoldFrom.size() == AccentFoldTo.size());

// The layout group of a folder screen with n items is at index n - 1.
inline constexpr std::array FolderLayoutGroups = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5,
                                                  6, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8};
