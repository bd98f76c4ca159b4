// The video conversations of a course. Each is a sequence of units whose scripts TScriptParser reads.
// One conversation is current, with its units; the others can be browsed.
#pragma once

#include "base/VekTypes.h"
#include "coursedata/course/Notifications.h"

#include <map>
#include <memory>
#include <string>

class TATable;

struct TConversationInfo
{
    int ID = 0;
    QString Title;
    std::string ContentFeatures;
};

struct TUnit
{
    int ItemIndex = 0;
    std::string Script;
};

using TConversationUnitList = std::vector<TUnit>;

struct TConversation : TConversationInfo
{
    TLanguage Language = LANG_NONE;
    std::string Script; // its "Silence" and "Garbage" lists serve the units that have none
    TConversationUnitList Units;
};

class TConversationInterface
{
public:
    TConversationInterface();
    ~TConversationInterface();

    // A course need not have conversations. cacheAll reads all browse records now instead of on demand.
    void Open(bool cacheAll);

    // Throws for a conversation that is missing or has no units, and then leaves the current one as it was.
    void SelectConversation(int id, bool notify);
    const TConversation& Current() const { return current_; }
    void Attach(const void* owner, TNotifyHandler handler) { handlers_.Attach(owner, std::move(handler)); }
    void Detach(const void* owner) { handlers_.Detach(owner); }

    // Its ID is 0 when there is no such conversation.
    TConversationInfo GetBrowseRecord(int id);

private:
    std::unique_ptr<TATable> conversationTable_;
    std::unique_ptr<TATable> unitTable_;
    std::map<int, TConversationInfo> browseList_;
    TConversation current_;
    TNotificationMethodList handlers_;
};

// The one that TCourseData owns.
TConversationInterface& ConversationInterface();
