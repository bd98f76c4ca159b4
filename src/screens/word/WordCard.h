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
    // A card that the learner has added, and that has no word yet. The dictionary may keep its texts and genders
    // under its own ID.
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
    // A user word without a word keeps its genders, and the texts that follow, under its own ID.
    void SaveGenders(int genderFlags);
    // With `append`, the entry keeps the texts that it has. Texts that a user word kept under its own ID go into
    // the entry that it has taken since.
    void SaveTranslations(const TCardTexts& texts, bool append);
    // The texts that it kept as a user word still lie under that ID, for SaveTranslations to move.
    bool HasTextsToMove() const { return keptAt_ != 0; }

private:
    void ReadTexts();
    void KeepEntry();
    QString WithoutReference(const QString& translation) const;

    int id_ = 0;
    THeadword headword_;
    int genderFlags_ = 0;
    QString transcription_;
    TCardTexts texts_;
    QString reference_;
    TWordIDs wordMarkers_;
    // The user word's own ID, while its texts lie there.
    int keptAt_ = 0;
};
