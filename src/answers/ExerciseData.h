// The answers of a drag-and-drop, fill-in or answer exercise, and the reader of their text (the column MDATA).
// The plain form keeps the wordings as written; the checking form also prepares them for CheckSentences.
#pragma once

#include "answers/AnswerText.h"
#include "answers/AnswerTree.h"

#include <functional>
#include <memory>

struct TAnswer
{
    std::string FID; // not empty for a known wrong answer
    // The parts of the answer, each with its alternative wordings.
    std::vector<std::vector<std::string>> Clusters;
};

struct TSentence
{
    std::string ID;
    std::string FOTO;
    std::string WAV;
    TLanguage Language = LANG_NONE;
    std::vector<TAnswer> Answers;

    // The rest is filled in the checking form only.
    std::string LongestAnswer; // of the wordings with the most characters
    std::string WidestAnswer;  // of the wordings that the reader's comparison picked
    TRTWordList Dictionary;
    std::vector<std::unique_ptr<const TKorrAnswer>> CheckingAnswers;
};

class TSentences
{
public:
    // A second sentence with the same ID is dropped.
    void Add(std::unique_ptr<TSentence> sentence);
    // Null for an unknown ID.
    const TSentence* Find(std::string_view id) const;

    // In the order of their IDs.
    const TSentence& operator[](int index) const { return *sentences_.at(index); }
    int Count() const { return int(sentences_.size()); }

private:
    std::vector<std::unique_ptr<TSentence>> sentences_;
};

struct TRTStringItem
{
    std::string Name;
    std::string Value;

    bool operator==(const TRTStringItem&) const = default;
};
using TRTStringItems = std::vector<TRTStringItem>;

// What does not belong to the type stays empty.
struct TExerciseData
{
    TExerciseType Type = TExerciseType::None;
    std::vector<std::string> Texts; // DragDrop and MultipleChoice
    TRTStringItems Items;           // the same, split at the colon; checking form only
    TSentences Sentences;           // FillGap and Answer
};

// Whether the first text takes more room than the second.
using TAnswerComparison = std::function<bool(std::string_view, std::string_view)>;

class TMDataField
{
public:
    explicit TMDataField(TLanguage exerciseLanguage, TAnswerComparison isWider = LongerShortString);

    // The plain form is the default.
    void SetTextFormat(bool checkingForm) { checkingForm_ = checkingForm; }
    // Throws EParserError.
    TExerciseData Parse(std::string_view blob) const;

private:
    TLanguage language_;
    TAnswerComparison isWider_;
    bool checkingForm_ = false;
};
