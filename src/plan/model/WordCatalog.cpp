#include "plan/model/WordCatalog.h"

#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/PropertyList.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/XmlText.h"
#include "coursedata/dictionary/DictIF2.h"
#include "coursedata/dictionary/DictionaryScanner.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace {

void ScanDialog(TScanner& scanner, int dialogID)
{
    TTrackList tracks;
    DialogInterface().LoadTracks(dialogID, tracks);
    for (const TTrack& track : tracks) {
        if (track.TextID != 0)
            scanner.ScanText(dialogID,
                             TextpoolInterface().GetText(track.TextID, ProjectInterface().GetCourseLanguage()));
    }
}

} // namespace

TWordScan ScanForWords(const TNodeList& nodes)
{
    TWordScan scan;
    TScanner scanner;
    scanner.BeginScan();
    TSortedIDList exercises;
    for (const TPlanNode* node : nodes) {
        if (node->Kind() == inExercise)
            exercises.Add(node->ID());
        else if (node->Kind() == inDialog) {
            try {
                ScanDialog(scanner, node->ID());
            } catch (const Exception& error) {
                // A dialogue that the course has dropped has no caption; the message names its ID.
                const QString caption = TSagiPlan::GetNodeCaption(node);
                scan.Unread << (caption.isEmpty() ? error.Message()
                                                  : Format("%s (%d): %s", caption, node->ID(), error.Message()));
            }
        }
    }
    scanner.ScanItems(ExerciseInterface().LoadExerciseData({exercises.begin(), exercises.end()}));
    scanner.EndScan();
    scanner.MapWords();

    for (const auto& [id, word] : scanner.UniqueWords) {
        if (!(DictionaryInterface().UpdateTranslationFlags(id) & difNoTranslation))
            scan.WordIDs.push_back(id);
    }
    return scan;
}

void AddWordDetails(TPropertyList& attributes, int wordID)
{
    const TDictionaryInterface& dictionary = DictionaryInterface();
    const TLanguage language = ProjectInterface().GetTranslationLanguage();
    const TTranslations translations = dictionary.GetTranslations(wordID).value_or(TTranslations());
    const auto write = [&](const char* name, const QString& text) { attributes.WriteValue(name, EncodeXmlText(text)); };
    const auto withoutBraces = [](QString text) { return text.replace(u'{', u'\'').replace(u'}', u'\''); };

    write("Word", dictionary.GetWord(wordID));
    write("PrimaryTranslation",
          withoutBraces(FormatEntryText(dictionary.GetReference(wordID), translations.Primary, {}, true, language)));
    write("SecondaryTranslation", withoutBraces(translations.Secondary));
    write("WordSentences", dictionary.GetSentence(wordID));
    write("TranslationSentences", translations.Sentences);
    write("Gender", GrammarFlagsToText(dictionary.GetGender(wordID)));
}
