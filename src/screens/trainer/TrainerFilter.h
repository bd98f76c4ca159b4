// The learner's choice of an exam: lessons, exercise categories, and a time or a number of exercises. It is kept on
// the trainer's node as a text, and turned into the list of exercises that the exam is made of.
#pragma once

#include "base/Lists.h"
#include "plan/model/PlanNode.h"

#include <QString>

#include <array>

class TPlanTree;

inline constexpr int FirstTrainerCategory = 1;
inline constexpr int LastTrainerCategory = 5;
// An exercise without a duration of its own takes this long.
inline constexpr int DefaultTrainerExerciseSeconds = 120;

// "lessons|categories|seconds|time locked|count|count locked", with the lessons' IDs as a comma text.
struct TTrainerFilter
{
    TSortedIDList LessonIDs;
    int CategoryMask = 0;
    int Time = 0;
    bool TimeLocked = false;
    int Count = 0;
    bool CountLocked = false;

    // Items that are missing or no numbers count as empty.
    static TTrainerFilter Parse(const QString& text);
    QString Text() const;
};

class TTrainerFilterManager
{
public:
    explicit TTrainerFilterManager(const TPlanTree& plan) : plan_(plan) {}

    // Adds the exercises that the filter selects by its count, and returns its time in seconds.
    static int SelectExercises(const TPlanTree& plan, const QString& filter, TNodeList& exercises);

    // Takes the lessons, categories, time and count of the text, and collects.
    void SetFilter(const QString& text);
    // The testable written exercises of the lessons, each once; those of a chosen category become candidates.
    void Collect();
    // A prefix of the candidates: as many as fit into the limit's seconds, or as many as the limit.
    void Select(bool byTime, int limit);
    static int TotalDuration(const TNodeList& exercises);

    TSortedIDList LessonIDs;
    int CategoryMask = 0;
    int Time = 0;
    int Count = 0;

    // Of all collected exercises, before the categories are applied.
    int CategoryCount(int category) const { return categoryCounts_.at(std::size_t(category)); }
    const TNodeList& Candidates() const { return candidates_; }
    const TNodeList& Selection() const { return selection_; }

private:
    void Shuffle();

    const TPlanTree& plan_;
    std::array<int, LastTrainerCategory + 1> categoryCounts_{};
    TNodeList candidates_;
    TNodeList selection_;
};
