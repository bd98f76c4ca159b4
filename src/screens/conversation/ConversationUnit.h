// One unit of a video conversation, without widgets: what the partner plays, which answers the learner may give, and
// how the partner reacts to each answer, to one that was not understood and to silence.
#pragma once

#include "coursedata/course/ScriptParser.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ConversationState : std::uint8_t
{
    None,
    Story,
    Question, // never entered
    Recognize,
    Continue,
    Loop,
    Garbage,
    Silence,
    Pause,
    Next,
    Default
};

// The name that the message log shows for each step.
QString ConversationStateName(ConversationState state);

// What follows an answer or a silence. None keeps the screen listening.
struct TReaction
{
    ConversationState State = ConversationState::None;
    std::string Video;
    QStringList Log;
};

struct TRecognitionItem
{
    QString Text;
    int Number = 0;
};

// Deletes "!", "?", "…", "¡" and "¿", and the blanks that are left over.
QString CleanEventText(const QString& text);

// The markers of a ".LOP" item, in milliseconds: "start,end" or "early close,start,end" as the video library reads them
// from a name. Nothing for a text that is not one to three numbers between commas.
std::optional<QString> ParseLoopMarkers(std::string_view text);

class TConversationUnit
{
public:
    static constexpr float Threshold = 0.6F;
    static constexpr float LowThreshold = 0.3F;

    // The conversation's own script gives the silence and garbage lists to a unit that has none. Throws EScriptError
    // for a script that the parser refuses, and Exception for an event or a list that means nothing.
    TConversationUnit(std::string_view unitScript, std::string_view conversationScript);

    const TParsedUnitData& Data() const { return data_; }
    bool HasContinues() const { return !data_.ContinueItems.empty(); }
    const std::string& DefaultContinueVideo() const { return defaultContinueVideo_; }
    bool UsesLowThreshold() const { return lowThreshold_; }

    // Numbered from 1, the Continue entries first: each spoken alternative of each entry.
    std::vector<TRecognitionItem> RecognitionItems() const;
    // Each entry's whole event, for the log.
    QString ItemLog() const;

    // The number of the item heard, or -1 for none. Rejecting an item halves its threshold for the next try.
    TReaction ReactToAnswer(int item, float confidence);
    TReaction ReactToSilence();

private:
    void CollectEventReactions();
    void BuildReactionLists();

    TParsedUnitData data_;
    std::vector<std::string> garbageVideos_;
    std::vector<std::string> silenceVideos_;
    std::size_t garbageIndex_ = 0;
    std::size_t silenceIndex_ = 0;
    int lastRejectedItem_ = -1;
    std::string garbageContinueVideo_;
    std::string silenceContinueVideo_;
    std::string defaultContinueVideo_;
    bool hasGarbageContinue_ = false;
    bool hasSilenceContinue_ = false;
    bool lowThreshold_ = false;
};
