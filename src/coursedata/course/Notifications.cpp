#include "coursedata/course/Notifications.h"

#include "base/SystemHelpers.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

TNotification TNotification::SelectedByUser(int id)
{
    static const QString userName = GetUserDisplayName();
    return {NotifyCode::Selected, id, userName};
}

void TNotificationMethodList::Attach(const void* owner, TNotifyHandler handler)
{
    entries_.push_back({owner, std::move(handler)});
}

void TNotificationMethodList::Detach(const void* owner)
{
    if (const auto entry = std::ranges::find(entries_, owner, &Entry::Owner); entry != entries_.end())
        entries_.erase(entry);
}

void TNotificationMethodList::Notify(const TNotification& notification) const
{
    for (const Entry& entry : entries_)
        if (entry.Handler)
            entry.Handler(notification);
}

void TNotificationMethodList::ReportAttachedForms(const char* className) const noexcept
{
    if (!entries_.empty())
        ShowError(Format("%s has %d attached form(s)", className, Count()));
}
