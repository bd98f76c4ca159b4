#include "screens/conversation/ConversationUnit.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "screens/base/ScreenHost.h"

#include <QStringList>

#include <array>

namespace {

constexpr char EventMark = '#';
constexpr std::string_view GarbageEvent = "Garbage";
constexpr std::string_view SilenceEvent = "Silence";

enum class EventKind
{
    Spoken,
    Garbage,
    Silence
};

std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

EventKind KindOf(const std::string& alternative)
{
    if (alternative.empty() || alternative.front() != EventMark)
        return EventKind::Spoken;
    const std::string_view symbol = std::string_view(alternative).substr(1, GarbageEvent.size());
    if (symbol == GarbageEvent)
        return EventKind::Garbage;
    if (symbol == SilenceEvent)
        return EventKind::Silence;
    throw Exception("Invalid symbol after #!");
}

// An empty list has no entries, but an empty entry in a list is a mistake.
std::vector<std::string> ListEntries(const std::string& list, const char* emptyMessage)
{
    std::vector<std::string> entries;
    if (Trimmed(list).empty())
        return entries;
    for (const std::string& entry : SplitAt(list, ',')) {
        entries.push_back(Trimmed(entry));
        if (entries.back().empty())
            throw Exception(emptyMessage);
    }
    return entries;
}

std::string JoinedWithCommas(const std::vector<std::string>& videos)
{
    std::string list;
    for (const std::string& video : videos)
        list += (list.empty() ? "" : ",") + video;
    return list;
}

const std::string& NextInTurn(const std::vector<std::string>& videos, std::size_t& index)
{
    const std::string& video = videos[index];
    index = (index + 1) % videos.size();
    return video;
}

} // namespace

QString ConversationStateName(ConversationState state)
{
    static constexpr std::array Names{"None",    "Story",   "Question", "Recognize", "Continue", "Loop",
                                      "Garbage", "Silence", "Pause",    "Next",      "Default"};
    return Names.at(std::size_t(state));
}

QString CleanEventText(const QString& text)
{
    QString cleaned = text;
    for (const char16_t mark : {u'!', u'?', u'\u2026', u'\u00A1', u'\u00BF'})
        cleaned.remove(QChar(mark));
    while (cleaned.contains(QStringLiteral("  ")))
        cleaned.replace(QStringLiteral("  "), QStringLiteral(" "));
    return cleaned.trimmed();
}

std::optional<QString> ParseLoopMarkers(std::string_view text)
{
    constexpr int MostMarkers = 3;
    const QStringList fields = AnsiToWide(std::string(text)).split(u',');
    if (fields.size() > MostMarkers)
        return std::nullopt;
    QStringList markers;
    for (const QString& field : fields) {
        bool isNumber = false;
        const int ms = field.trimmed().toInt(&isNumber);
        if (!isNumber)
            return std::nullopt;
        markers << QString::number(ms);
    }
    return markers.join(u',');
}

TConversationUnit::TConversationUnit(std::string_view unitScript, std::string_view conversationScript)
{
    TScriptParser::ParseUnit(unitScript, &data_);
    if (!Trimmed(std::string(conversationScript)).empty()) {
        TParsedUnitData conversation;
        TScriptParser::ParseUnit(conversationScript, &conversation);
        if (data_.Silence.empty())
            data_.Silence = conversation.Silence;
        if (data_.Garbage.empty())
            data_.Garbage = conversation.Garbage;
    }
    CollectEventReactions();
    BuildReactionLists();
}

// A Loop entry for "#Garbage" or "#Silence" replaces the unit's list; a Continue entry for one of them ends the unit.
void TConversationUnit::CollectEventReactions()
{
    std::vector<std::string> garbage;
    std::vector<std::string> silence;
    for (const TUnitItem& item : data_.LoopItems) {
        for (const std::string& alternative : SplitAt(item.Event, '|')) {
            if (const EventKind kind = KindOf(alternative); kind != EventKind::Spoken)
                (kind == EventKind::Garbage ? garbage : silence).push_back(item.Video);
        }
    }
    if (!garbage.empty())
        data_.Garbage = JoinedWithCommas(garbage);
    if (!silence.empty())
        data_.Silence = JoinedWithCommas(silence);

    bool spokenContinue = false;
    for (const TUnitItem& item : data_.ContinueItems) {
        if (item.Default)
            defaultContinueVideo_ = item.Video;
        for (const std::string& alternative : SplitAt(item.Event, '|')) {
            switch (KindOf(alternative)) {
            case EventKind::Spoken:
                spokenContinue = true;
                break;
            case EventKind::Garbage:
                hasGarbageContinue_ = true;
                garbageContinueVideo_ = item.Video;
                break;
            case EventKind::Silence:
                hasSilenceContinue_ = true;
                silenceContinueVideo_ = item.Video;
                break;
            }
        }
    }
    lowThreshold_ = hasGarbageContinue_ && spokenContinue;
}

// The question comes after each reaction to garbage, and before each reaction to silence.
void TConversationUnit::BuildReactionLists()
{
    const std::string& question = data_.QuestionVideo;
    for (const std::string& video : ListEntries(data_.Garbage, "Garbage item empty!")) {
        garbageVideos_.push_back(video);
        if (!question.empty())
            garbageVideos_.push_back(question);
    }
    for (const std::string& video : ListEntries(data_.Silence, "Silence item empty!")) {
        if (!question.empty())
            silenceVideos_.push_back(question);
        silenceVideos_.push_back(video);
    }
}

std::vector<TRecognitionItem> TConversationUnit::RecognitionItems() const
{
    std::vector<TRecognitionItem> items;
    int number = 0;
    for (const auto* entries : {&data_.ContinueItems, &data_.LoopItems}) {
        for (const TUnitItem& entry : *entries) {
            ++number;
            for (const std::string& alternative : SplitAt(entry.Event, '|')) {
                if (KindOf(alternative) == EventKind::Spoken)
                    items.push_back({CleanEventText(AnsiToWide(alternative)), number});
            }
        }
    }
    return items;
}

QString TConversationUnit::ItemLog() const
{
    QString log;
    int index = 0;
    for (const auto* entries : {&data_.ContinueItems, &data_.LoopItems}) {
        for (const TUnitItem& entry : *entries)
            log += Format("[%d:%s]", index++, AnsiToWide(entry.Event));
    }
    return log;
}

TReaction TConversationUnit::ReactToAnswer(int item, float confidence)
{
    if (item == IScreenRecognizer::NoItem) {
        if (hasGarbageContinue_ && !lowThreshold_)
            return {ConversationState::Continue, garbageContinueVideo_, {"Garbage Continue"}};
        return {ConversationState::None, {}, {"Nothing"}};
    }
    float threshold = lowThreshold_ ? LowThreshold : Threshold;
    if (item == lastRejectedItem_)
        threshold /= 2;
    const bool accepted = confidence >= threshold;
    const QString verdict = Format("%s: %d (%.2f)", accepted ? "Accepted" : "Rejected", item - 1, double(confidence));

    if (accepted) {
        lastRejectedItem_ = -1;
        const std::size_t index = std::size_t(item - 1);
        const std::size_t continues = data_.ContinueItems.size();
        if (item >= 1 && index < continues)
            return {ConversationState::Continue, data_.ContinueItems[index].Video, {verdict}};
        if (item < 1 || index - continues >= data_.LoopItems.size())
            throw Exception("Item index beyond valid range!");
        return {ConversationState::Loop, data_.LoopItems[index - continues].Video, {verdict}};
    }
    lastRejectedItem_ = item;
    if (hasGarbageContinue_)
        return {ConversationState::Continue, garbageContinueVideo_, {"Garbage Continue", verdict}};
    if (!garbageVideos_.empty())
        return {ConversationState::Garbage, NextInTurn(garbageVideos_, garbageIndex_), {verdict}};
    return {ConversationState::None, {}, {verdict}};
}

TReaction TConversationUnit::ReactToSilence()
{
    if (hasSilenceContinue_)
        return {ConversationState::Continue, silenceContinueVideo_};
    if (!silenceVideos_.empty())
        return {ConversationState::Silence, NextInTurn(silenceVideos_, silenceIndex_)};
    return {};
}
