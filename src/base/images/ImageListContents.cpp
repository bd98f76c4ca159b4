#include "base/images/ImageListContents.h"

namespace {

using enum ListTreatment;

constexpr TListEntry Blank{"BLANK16.BMP"};

// Plans store these indices, so the order is fixed.
// clang-format off
constexpr TListEntry Exercise[] = {
    // 0
    {"OPENFOLDER16.PNG"}, {"CLOSEDFOLDER16.PNG"}, {"EMPTYLEAF16.BMP"}, {"DRAGDROP16.BMP", Shaded},
    {"FILLGAP16.BMP", Shaded}, {"MULCHOICE16.BMP", Shaded}, {"SENTENCE16.BMP", Shaded},
    {"SCRAMBLEDWORD16.BMP", Shaded}, {"SCRAMBLEDTAB16.BMP", Shaded}, {"SENTENCETRAINING16.BMP", Shaded},
    // 10
    {"PICTCHOICE16.BMP", Shaded}, {"SPEECH16K.BMP", Shaded}, {"INFO16.BMP", Shaded}, {"DIALOG16.BMP", Shaded},
    {"REDFLAG16.BMP"}, {"ITEMRECOG16.BMP", Shaded}, {"PROPERTY16.BMP"}, {"DICT16.BMP"}, Blank, Blank,
    // 20
    Blank, Blank, {"TESTITEM16.BMP"}, {"TESTEXERCISE16.BMP"}, {"RESET16.BMP"}, {"SAGI16.BMP"}, {"LISTEN16.BMP"},
    {"RECOG16.BMP"}, {"SPEECHMIKE16.BMP"}, {"POPUPMENU16.BMP"},
    // 30
    {"PROFILE16.BMP"}, {"GRAYFLAG16.BMP"}, {"DELITEM16.BMP"}, {"TESTEXERCISEDONE16.BMP"}, {"INSITEM16.BMP"}, Blank,
    Blank, Blank, Blank, Blank,
    // 40
    Blank, Blank, Blank, Blank, {"BROKENLINK16.BMP"}, {"NEWTILDE.BMP"}, {"REDTAG16.BMP"}, {"OKCHECK16.BMP"},
    {"POOL16.BMP"}, {"PROPERTIES16.BMP"},
    // 50
    Blank, {"CUT.BMP"}, {"COPY.BMP"}, {"PASTE.BMP"}, Blank, Blank, {"SAVE.BMP"}, {"UNDO.BMP"}, {"REDO.BMP"},
    {"PRINT.BMP"},
    // 60
    {"UP.BMP"}, {"DOWN.BMP"}, {"NOTRACKMARKER16.BMP"}, Blank, Blank, Blank, Blank, Blank, Blank, Blank,
    // 70
    Blank, {"SAGIEX16.BMP", Shaded}, {"OPENFOLDERGREEN16.PNG"}, {"CLOSEDFOLDERGREEN16.PNG"}, {"LINKOVERLAY.BMP"},
    {"LINKOVERLAY.BMP"}, {"VIDEO16.BMP"}, Blank, {"UNITTEXT16.BMP", Shaded}, {"_FLAGANY16.PNG"},
    // 80
    {"_FLAGNONE16.PNG"}, {"_FLAGGER16.PNG"}, {"_FLAGUS16.PNG"}, {"_FLAGUK16.PNG"}, {"_FLAGHOL16.PNG"},
    {"_FLAGFRA16.PNG"}, {"_FLAGGRK16.PNG"}, {"_FLAGITA16.PNG"}, {"_FLAGJAP16.PNG"}, {"_FLAGPOL16.PNG"},
    // 90
    {"_FLAGPOR16.PNG"}, {"_FLAGRUS16.PNG"}, {"_FLAGESP16.PNG"}, {"_FLAGSWE16.PNG"}, {"_FLAGTUR16.PNG"},
    {"_FLAGCZE16.PNG"}, {"_FLAGDEN16.PNG"}, {"_FLAGFIN16.PNG"}, {"OPENFOLDERBLUE16.PNG"}, {"CLOSEDFOLDERBLUE16.PNG"},
    // 100
    {"MARKTEXT16.BMP", Shaded}, {"MORVANEWORD.BMP"}, {"MORVANEGROUP.BMP"}, Blank, {"OPENFOLDERGRAY16.PNG"},
    {"CLOSEDFOLDERGRAY16.PNG"}, {"MIKE16.PNG", Tinted}, {"SPEAKER16.PNG", Tinted}, {"SPDOTBLANK16.BMP", Recolored},
    {"SPDOTRED16.BMP", Recolored},
    // 110
    {"SPDOTYELLOW16.BMP", Recolored}, {"SPDOTGREEN16.BMP", Recolored}, {"ISSENTENCE16.BMP", Shaded},
    {"BOOKMARK16.BMP"}, {"BOOKMARKEMPTY16.BMP"}, {"BOOKMARKOUTLINE16.BMP"}, {"BOOKMARKADD16.BMP"},
    {"BOOKMARKDEL16.BMP"}, {"SAGIGRAPH16.BMP"}, {"SAVEITEM16.BMP"},
    // 120
    {"LOADITEM16.BMP"}, {"SPDOTGREEN16.BMP", Muted}, {"WORD16.BMP", Shaded}, {"INDEXCARDBOX16.BMP", Shaded},
    {"MIKESPEAKER16.PNG", Tinted}, {"SORTWORDS16.BMP"}, {"WORDSREVIEW16.BMP"}, {"WORD16.BMP"}, {"WORDINSERT16.BMP"},
    {"EXAMCLOCK16.BMP"},
    // 130
    {"PRINT16.BMP"}, {"FIND16.BMP"}, {"SPEAKSMB.BMP"}, {"INDEXCARDBOX16.BMP"}, {"IPOD.BMP"}, {"EXTRO16.BMP", Shaded},
    {"_FLAGKOR16.PNG"}, {"_FLAGCHN16.PNG"}, {"CONVERSATION16.BMP", Shaded}, {"_FLAGARAB16.PNG"},
    // 140
    {"_FLAGBRA16.PNG"}, {"_FLAGTHAI16.PNG"}, {"_FLAGDEN16.PNG"}, {"_FLAGCZE16.PNG"}, {"_FLAGFIN16.PNG"},
    {"_FLAGNULL16.PNG"}, {"WORD16OLD.BMP", Shaded},
};
// clang-format on

constexpr TListEntry State[] = {Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                {"COMPILE10.BMP"},
                                {"TABLES10.BMP"},
                                {"BUILD10.BMP"},
                                Blank,
                                Blank,
                                Blank,
                                Blank,
                                {"LOCK10.BMP", EditionLock}};

constexpr TListEntry Audio[] = {Blank, Blank};

constexpr TListEntry State3[] = {{"NOTAG.BMP"},   {"GRAYTAG.BMP"},  {"REDTAG.BMP"},
                                 {"BLUETAG.BMP"}, {"GREENTAG.BMP"}, {"CONVERTTAG.BMP"}};

constexpr TListEntry Text[] = {{"EMPTYLEAF16.BMP"},     {"INSTRUCTIONBUBBLE16.BMP"},
                               {"GRAMMAR16.BMP"},       {"ERRORITEM16.BMP"},
                               {"EXPLANATION16.BMP"},   {"DIALOG16.BMP"},
                               {"VOCABULARY16.BMP"},    {"MENU16.BMP"},
                               {"APPLICATION16.BMP"},   {"DESCRIPTION16.BMP"},
                               {"KEYWORD16.BMP"},       {"APPLY16.BMP"},
                               {"EXPORT16.BMP"},        {"DESELECT16.BMP"},
                               {"CODEX16.PNG"},         {"SORTDEF16.BMP"},
                               {"SORTPROB16.BMP"},      {"SORTREF16.BMP"},
                               {"TRANSCRIPTION16.BMP"}, {"REPLACE16.PNG"}};

constexpr TListEntry ScanState[] = {{"SCANTAG1.BMP"}, {"SCANTAG2.BMP"}, {"SCANTAG3.BMP"}, {"SCANEDIT.BMP"},
                                    {"SCANTAG4.BMP"}, {"SCANTAG5.BMP"}, {"SCANTAG6.BMP"}, {"SCANTAG7.BMP"}};

constexpr TListEntry DictionaryState[] = {{"NOTAG10.BMP"},         {"REDTAG10.BMP"},        {"BLUETAG10.BMP"},
                                          {"NEUTERTAG10.BMP"},     {"MALETAG10.BMP"},       {"FEMALETAG10.BMP"},
                                          {"MALEFEMALETAG10.BMP"}, {"MALENEUTERTAG10.BMP"}, {"FEMALENEUTERTAG10.BMP"},
                                          {"LINKTAG10.BMP"},       {"GREENTAG10.BMP"}};

constexpr TListEntry Main24[] = {
    {"MAPDESIGNER.BMP"},        {"COURSEEDITOR.BMP"},        {"PROJECTEDITOR.BMP"},
    {"PROJECTGROUPEDITOR.BMP"}, {"PROJECTBROWSER.BMP"},      {"EXERCISEBROWSER.BMP"},
    {"EXERCISEEDITOR.BMP"},     {"EXERCISEDESIGNER.BMP"},    {"DIALOGDESIGNER.BMP"},
    {"DIALOGEDITOR.BMP"},       {"DIALOGBROWSER.BMP"},       {"DIALOGTRACKEDITOR.BMP"},
    {"TEXTPOOLBROWSER.BMP"},    {"ERRORBROWSER.BMP"},        {"ERROREDITOR.BMP"},
    {"TRANSLATIONEDITOR.BMP"},  {"LANGUAGEORDEREDITOR.BMP"}, {"ORIGINBROWSER.BMP"},
    {"DICTIONARYEDITOR.BMP"},   {"DICTIONARYBROWSER.BMP"},   {"DICTIONARYSCANNER.BMP"},
    {"AUDIOEDITOR.BMP"},        {"FEATUREEDITOR.BMP"},       {"CONVERSATIONDESIGNER.BMP"},
    {"CONVERSATIONEDITOR.BMP"}, {"CONVERSATIONBROWSER.BMP"}, {"CONVERSATIONUNITEDITOR.BMP"},
    {"DICTIONARYPREVIEW.BMP"},  {"PROPERTYBROWSER.BMP"},     {"PROPERTYEDITOR.BMP"},
    {"VIDEOBROWSER.BMP"}};

constexpr TListEntry Main16[] = {{"MAINCLEARDESKTOP.BMP"},  {"MAINSAVEDESKTOP.BMP"},  {"MAINCOMPILENORMAL.BMP"},
                                 {"MAINCOMPILETABLES.BMP"}, {"MAINCOMPILEBUILD.BMP"}, {"MAINCOMPILEDICTIONARY.BMP"},
                                 {"MAINDELETEDESKTOP.BMP"}};

constexpr TListEntry WaveTagger[] = {{"ZOOMSEL.BMP"}, {"ZOOMOUT.BMP"},  {"WAVPLAY.BMP"},
                                     {"WAVTAG.BMP"},  {"WAVPART.BMP"},  {"WAVTRIM.BMP"},
                                     {"WAVAUTO.BMP"}, {"WAVCLEAR.BMP"}, {"WAVREARR.BMP"}};

constexpr TListEntry Tool[] = {{"HELPVIDEO.PNG"}, {"HELPTEXT.PNG"}, {"KOMPLETT.PNG"}, {"KOMPAKT.PNG"}};

constexpr TListEntry Designer[] = {{"INFO24.PNG"},  {"DISK24.PNG"},    {"DEL24.PNG"},
                                   {"PRINT24.PNG"}, {"LAUNCH24.PNG"},  {"BAG24.PNG"},
                                   {"GROUP24.PNG"}, {"OPTIONS24.PNG"}, {"PROPS24.PNG"}};

constexpr TListEntry Menu[] = {{"IPOD.PNG"}, {"LERNHEFT.PNG"}, {"NOTIZ.PNG"}, {"RESET.PNG"}};

} // namespace

std::vector<TListContents> ImageListContents(TImageModule& images)
{
    return {
        {images.ExerciseImageList, Exercise},
        {images.StateImageList, State},
        {images.AudioImages, Audio},
        {images.StateImageList3, State3},
        {images.TextImageList, Text},
        {images.ScanStateImageList, ScanState},
        {images.DictionaryStateImageList, DictionaryState},
        {images.MainImageList24, Main24},
        {images.MainImageList16, Main16},
        {images.WaveTaggerImageList, WaveTagger},
        {images.ToolImageList14, Tool},
        {images.DesignerImageList, Designer},
        {images.MenuImageList, Menu},
    };
}
