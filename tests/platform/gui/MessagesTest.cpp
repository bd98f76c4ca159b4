#include "platform/gui/Messages.h"

#include "UntypedObject.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

enum class Note
{
    Ping = 1
};

TEST(MessageHook, SeesMessagesButNotInputOfObjectsWithoutTypeInformation)
{
    std::vector<QEvent::Type> seen;
    const TMessageHook hook([&](QObject&, QEvent& event) {
        seen.push_back(event.type());
        return false;
    });
    QObject owner;
    QObject* object = MakeUntypedObject(owner);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(object, &press);
    SendMessage(object, Note::Ping);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_NE(seen[0], QEvent::KeyPress);
}

} // namespace
