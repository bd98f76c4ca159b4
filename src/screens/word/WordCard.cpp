#include "screens/word/WordCard.h"

#include "base/Languages.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Text.h"

TWordCard::TWordCard(int id) : id_(id)
{
    if (IsUserWord())
        return;
    const TDictionaryInterface& dictionary = DictionaryInterface();
    headword_.Word = dictionary.GetWord(id);
    if (Settings().ArticleSupport)
        headword_.Article = CodeToArticle(dictionary.DictionaryLanguage(), dictionary.GetArticle(id));
    genderFlags_ = dictionary.GetGender(id);
    transcription_ = dictionary.GetTranscription(id);
    ReadTexts();
}

void TWordCard::ReadTexts()
{
    const TDictionaryInterface& dictionary = DictionaryInterface();
    TTranslations stored = dictionary.GetTranslations(id_).value_or(TTranslations());
    reference_ = dictionary.GetReference(id_);
    ReplaceWordIDs(stored.Primary, &wordMarkers_);
    texts_ = {FormatEntryText(stored.Primary, reference_, {}, false, ProjectInterface().GetTranslationLanguage()),
              stored.Secondary, dictionary.GetSentence(id_), stored.Sentences};
    if (texts_.Translation.isEmpty())
        std::swap(texts_.Translation, texts_.SecondaryTranslation);
}

std::optional<WordChange> TWordCard::SaveWord(const THeadword& headword, int genderFlags)
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    const TDictionaryInfo* entry = dictionary.FindWord(headword.Word);
    WordChange change = WordChange::SameEntry;
    if (!IsUserWord()) {
        if (entry && entry->ID != id_)
            return std::nullopt;
        dictionary.UpdateEntry(id_, headword.Article, genderFlags, headword.Word);
    } else if (entry) {
        *this = TWordCard(entry->ID);
        return WordChange::ExistingEntry;
    } else {
        const int id = dictionary.GenRunTimeWordID();
        dictionary.AddEntry(id, headword.Article, genderFlags, headword.Word);
        id_ = id;
        change = WordChange::NewEntry;
    }
    headword_ = headword;
    genderFlags_ = genderFlags;
    return change;
}

// The card shows the entry's reference behind its translation. Stored with it, it would be shown twice.
QString TWordCard::WithoutReference(const QString& translation) const
{
    const QString suffix = GetListSeparator(ProjectInterface().GetTranslationLanguage()) + reference_;
    if (translation == reference_)
        return {};
    return !reference_.isEmpty() && translation.endsWith(suffix) ? translation.chopped(suffix.size()) : translation;
}

void TWordCard::SaveTranslations(const TCardTexts& texts, bool append)
{
    const QString primary = InsertWordIDs(WithoutReference(Trim(texts.Translation)), wordMarkers_);
    DictionaryInterface().SetTranslations(
        id_, Trim(texts.Sentences), {primary, Trim(texts.SecondaryTranslation), texts.TranslatedSentences}, append);
    ReadTexts();
}

QString MakeUnusedWord(QString word)
{
    while (DictionaryInterface().FindWord(word))
        word += u'*';
    return word;
}
