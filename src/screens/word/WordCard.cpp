#include "screens/word/WordCard.h"

#include "base/Languages.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Text.h"

TWordCard::TWordCard(int id) : id_(id)
{
    const TDictionaryInterface& dictionary = DictionaryInterface();
    genderFlags_ = dictionary.GetGender(id);
    ReadTexts();
    if (IsUserWord())
        return;
    headword_.Word = dictionary.GetWord(id);
    if (Settings().ArticleSupport)
        headword_.Article = CodeToArticle(dictionary.DictionaryLanguage(), dictionary.GetArticle(id));
    transcription_ = dictionary.GetTranscription(id);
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
    const int keptAt = IsUserWord() && dictionary.FindBrowseRecord(id_) ? id_ : 0;
    WordChange change = WordChange::SameEntry;
    if (!IsUserWord()) {
        if (entry && entry->ID != id_)
            return std::nullopt;
        dictionary.UpdateEntry(id_, headword.Article, genderFlags, headword.Word);
    } else if (entry) {
        *this = TWordCard(entry->ID);
        keptAt_ = keptAt;
        return WordChange::ExistingEntry;
    } else {
        const int id = dictionary.GenRunTimeWordID();
        dictionary.AddEntry(id, headword.Article, genderFlags, headword.Word);
        id_ = id;
        keptAt_ = keptAt;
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

// An entry without a word, for the card's texts and genders.
void TWordCard::KeepEntry()
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    if (IsUserWord() && !dictionary.FindBrowseRecord(id_))
        dictionary.AddEntry(id_, {}, genderFlags_, {});
}

void TWordCard::SaveGenders(int genderFlags)
{
    if (!IsUserWord())
        return;
    KeepEntry();
    DictionaryInterface().UpdateEntry(id_, {}, genderFlags, {});
    genderFlags_ = genderFlags;
}

void TWordCard::SaveTranslations(const TCardTexts& texts, bool append)
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    KeepEntry();
    const QString primary = InsertWordIDs(WithoutReference(Trim(texts.Translation)), wordMarkers_);
    dictionary.SetTranslations(id_, Trim(texts.Sentences),
                               {primary, Trim(texts.SecondaryTranslation), texts.TranslatedSentences}, append);
    if (keptAt_ != 0)
        dictionary.DeleteEntry(std::exchange(keptAt_, 0));
    ReadTexts();
}
