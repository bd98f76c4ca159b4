// The common base of the project and the dictionary: an object that owns one course table, has a current record,
// and tells attached handlers about changes.
#pragma once

#include "coursedata/course/Notifications.h"

#include <memory>

class TATable;

class TBaseInterface
{
public:
    virtual ~TBaseInterface();

    virtual void Open(bool onlyIfPresent) = 0;
    // Releases the browse list, telling the handlers if there was one, and closes the table.
    virtual void Close();

    // Make a record current, drop it, and read it again.
    virtual void Select(int /*id*/, bool /*notify*/) {}
    virtual void Clear(bool /*notify*/) {}
    virtual void Reload(bool /*notify*/) {}

    void AttachNotify(const void* owner, TNotifyHandler handler) { handlers_.Attach(owner, std::move(handler)); }
    void DetachNotify(const void* owner) { handlers_.Detach(owner); }
    void Notify(const TNotification& notification) const { handlers_.Notify(notification); }

protected:
    // The table's messages show the class name until the table has a name of its own.
    explicit TBaseInterface(const char* className);

    TATable& Table() const { return *table_; }
    // For a descendant that keeps records about its rows: drops them, and returns whether it had built them.
    virtual bool ReleaseBrowseList() { return false; }

private:
    std::unique_ptr<TATable> table_;
    TNotificationMethodList handlers_;
};
