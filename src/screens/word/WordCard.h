// What a word card shows of the dictionary, and how an edited card is written back to it. It needs no display.
#pragma once

#include "base/program/UserIDs.h"
#include "coursedata/dictionary/DictUtils.h"
#include "plan/model/SagiPlan.h"
#include "screens/word/WordAnswer.h"

#include <optional>

// In the two translations, a word in braces is a link to its entry.
struct TCardTexts
{
    QString Translation;
    QString SecondaryTranslation;
    QString Sentences;
    QString TranslatedSentences;
};

class TWordCard
{
public:
    TWordCard() = default;
    explicit TWordCard(int id);

    int ID() const { return id_; }
    // A card that the learner has added, and that has no dictionary entry yet.
    bool IsUserWord() const { return IsUserRangeID(id_); }
    // Such a card, or one whose entry the learner has made.
    bool IsOwnWord() const { return IsUserWord() || IsUpperRangeID(id_); }

    const THeadword& Headword() const { return headword_; }
    int GenderFlags() const { return genderFlags_; }
    const QString& Transcription() const { return transcription_; }
    const TCardTexts& Texts() const { return texts_; }

    // A user word gets an entry, or takes over the one that has its word, and with it that entry's ID.
    // No result, and no change, when any other card is given the word of another entry.
    std::optional<WordChange> SaveWord(const THeadword& headword, int genderFlags);
    // With `append`, the entry keeps the texts that it has.
    void SaveTranslations(const TCardTexts& texts, bool append);

private:
    void ReadTexts();
    QString WithoutReference(const QString& translation) const;

    int id_ = 0;
    THeadword headword_;
    int genderFlags_ = 0;
    QString transcription_;
    TCardTexts texts_;
    QString reference_;
    TWordIDs wordMarkers_;
};

// The word, with as many "*" behind it as it takes to differ from every entry.
QString MakeUnusedWord(QString word);
