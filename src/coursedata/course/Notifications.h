// How the course interfaces tell screens that their current record changed or that they are closing.
#pragma once

#include <QString>

#include <functional>
#include <vector>

enum class NotifyCode : char
{
    Closing = 'B',
    Selected = 'X'
};

struct TNotification
{
    NotifyCode Code;
    int ID = 0;     // of the record now current; 0 for none
    QString Sender; // the name of the user who made the change, where it is known

    // A selection made by the user at this computer.
    static TNotification SelectedByUser(int id);
};

using TNotifyHandler = std::function<void(const TNotification&)>;

class TNotificationMethodList
{
public:
    // The owner only identifies the entry; one owner may have several.
    void Attach(const void* owner, TNotifyHandler handler);
    // Removes the owner's first entry, if it has one.
    void Detach(const void* owner);
    int Count() const { return int(entries_.size()); }

    // In the order of attaching. Handlers must not attach or detach.
    void Notify(const TNotification& notification) const;
    // For a destructor, which cannot throw: shows an error when forms have outlived their interface.
    void ReportAttachedForms(const char* className) const noexcept;

private:
    struct Entry
    {
        const void* Owner;
        TNotifyHandler Handler;
    };

    std::vector<Entry> entries_;
};
