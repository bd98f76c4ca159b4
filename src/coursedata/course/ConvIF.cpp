#include "coursedata/course/ConvIF.h"

#include "coursedata/container/Bag.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/PrjIF.h"
#include "platform/core/Format.h"

namespace {

constexpr const char* ConversationTable = "_CNV.ADB";

TConversationInfo ReadInfo(const TRow& row)
{
    return {row.Integer("ID"), row.Text("TITLE"), row.Bytes("CONTENTFEATURES")};
}

} // namespace

TConversationInterface::TConversationInterface()
    : conversationTable_(std::make_unique<TATable>()), unitTable_(std::make_unique<TATable>())
{}

TConversationInterface::~TConversationInterface()
{
    handlers_.ReportAttachedForms("TConversationInterface");
}

void TConversationInterface::Open(bool cacheAll)
{
    browseList_.clear();
    if (!Baggage().FileExists(ConversationTable))
        return;
    OpenCourseTable(*conversationTable_, ConversationTable);
    OpenCourseTable(*unitTable_, "_UNT.ADB");
    if (cacheAll)
        CacheAllRows(browseList_, *conversationTable_, ReadInfo, dupError);
}

void TConversationInterface::SelectConversation(int id, bool notify)
{
    if (!GoToKey(*conversationTable_, id))
        throw Exception(Format("Conversation %d not found!", id));
    if (!GoToKey(*unitTable_, id, 0))
        throw Exception(Format("Units for conversation %d not found!", id));

    const TRow row(*conversationTable_);
    TConversation conversation{ReadInfo(row), ProjectInterface().GetCourseLanguage(), row.Bytes("SCRIPT"), {}};
    for (const TRow unit(*unitTable_); unit.BelongsTo(id); unitTable_->Next())
        conversation.Units.push_back({unit.Integer("ITEMINDEX"), unit.Bytes("SCRIPT")});

    current_ = std::move(conversation);
    if (notify)
        handlers_.Notify(TNotification::SelectedByUser(id));
}

TConversationInfo TConversationInterface::GetBrowseRecord(int id)
{
    const TConversationInfo* info = FindCachedRow(browseList_, *conversationTable_, id, ReadInfo);
    return info ? *info : TConversationInfo();
}
