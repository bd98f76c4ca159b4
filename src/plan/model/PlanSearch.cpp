#include "plan/model/PlanSearch.h"

#include "base/CharClasses.h"
#include "base/program/MessageLog.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "exercises/editor/document/EditorStream.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

namespace {

constexpr TCharSet SearchWordChars = LettersAndDigits + "\x86\x87\xA0\xAA\xB0\xB2\xB3\xB9\xBA";

const TCaptionSources AllSources = {csGrammar, csContent, csIntention, csPronunciation, csHeadline};

// A damaged text only leaves its exercise's grammar out of the search; the course's author finds it in the log.
QString GrammarText(int exerciseID, TLanguage language)
{
    const int textID = ExerciseInterface().GetGrammar(exerciseID, language);
    if (textID == 0)
        return {};
    try {
        const auto stored = TextpoolInterface().GetTextEx(textID, language, true);
        if (!stored || stored->Bytes.empty())
            return {};
        TMemoryStream stream(stored->Bytes);
        return ReadEditorStreamText(stream);
    } catch (const Exception& error) {
        LogMessage(Format("The grammar text %d of exercise %d cannot be read: %s", textID, exerciseID, error.Message()),
                   textID, LogKind::Error);
        return {};
    }
}

QString SearchableText(const TNodeProxy3& node)
{
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    // The caption as its course or learner wrote it: the numbers that the plan adds to it would find every folder's
    // second exercise.
    QStringList parts{node.CaptionText.isEmpty() ? node.Name : node.CaptionText};
    if (node.CaptionID != 0)
        parts << TextpoolInterface().GetText(node.CaptionID, translation, true);
    if (node.SagiNodeType == inExercise && ExerciseInterface().GetExerciseInfo(node.ID).ID != 0) {
        parts << GrammarText(node.ID, translation);
        for (const TLanguage language : {ProjectInterface().GetCourseLanguage(), translation})
            parts << ExerciseInterface().GetCaption(node.ID, AllSources, true, true, language);
        parts << ExerciseInterface().GetMEX(node.ID);
    } else if (node.SagiNodeType == inWord) {
        const TTranslations translations = DictionaryInterface().GetTranslations(node.ID).value_or(TTranslations());
        parts << translations.Primary << translations.Secondary;
    }
    parts << node.BookmarkText << Format("#%d", node.ID);
    return WideUpperCase(parts.join(u' ').replace(QChar::Nbsp, u' '));
}

bool ContainsWord(const QString& text, const QString& word)
{
    const auto isWordChar = [&](qsizetype at) {
        return at >= 0 && at < text.size() && WideCharInSet(text[at], SearchWordChars);
    };
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        if (!isWordChar(at - 1) && !isWordChar(at + word.size()))
            return true;
    }
    return false;
}

} // namespace

bool NodeMatchesSearch(const TPlanNode& node, const QString& terms, bool wholeWords)
{
    if (node.IsDisabled())
        return false;
    const QString text = SearchableText(node.Proxy);
    return std::ranges::all_of(SplitCommaText(WideUpperCase(terms)), [&](const QString& term) {
        return wholeWords ? ContainsWord(text, term) : text.contains(term);
    });
}
