#include "platform/gui/Messages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>

namespace {

QEvent::Type MessageEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool IsKeyOrMouse(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

TMessage::TMessage(TMessageParam id, TMessageParam param, std::any data)
    : QEvent(MessageEventType()), id_(id.Value), param_(param.Value), data_(std::move(data))
{}

TMessage* TMessage::From(QEvent& event)
{
    return event.type() == MessageEventType() ? static_cast<TMessage*>(&event) : nullptr;
}

std::int64_t SendMessage(QObject* target, TMessageParam id, TMessageParam param, std::any data)
{
    TMessage message(id, param, std::move(data));
    if (target)
        QCoreApplication::sendEvent(target, &message);
    return message.Result;
}

void PostMessage(QObject* target, TMessageParam id, TMessageParam param, std::any data)
{
    if (target)
        QCoreApplication::postEvent(target, std::make_unique<TMessage>(id, param, std::move(data)).release());
}

TMessageHook::TMessageHook(Handler handler) : handler_(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

// The hook sees the events of every object, also of the web engine's, which is built without type information: the
// sanitizer's check of dynamic types would take those objects for broken ones.
__attribute__((no_sanitize("vptr"))) bool TMessageHook::eventFilter(QObject* receiver, QEvent* event)
{
    const bool isNewInput = IsKeyOrMouse(*event) && receiver->isWidgetType() && !IsPassedUp(*receiver, *event);
    if (!isNewInput && !TMessage::From(*event))
        return false;
    // The handler may destroy this hook or the receiver.
    const QPointer<QObject> alive(receiver);
    const bool handled = Handler(handler_)(*receiver, *event) || !alive;
    if (handled)
        event->accept();
    return handled;
}

// Qt offers input that a widget ignores to each of its parents, and shows it to the filters every time.
bool TMessageHook::IsPassedUp(QObject& receiver, const QEvent& event)
{
    const quint64 time = static_cast<const QInputEvent&>(event).timestamp();
    const int key = event.isPointerEvent() ? 0 : static_cast<const QKeyEvent&>(event).key();
    const bool passedUp = lastReceiver_ && lastReceiver_->parent() == &receiver && lastType_ == event.type() &&
                          lastTime_ == time && lastKey_ == key;
    lastReceiver_ = &receiver;
    lastType_ = event.type();
    lastTime_ = time;
    lastKey_ = key;
    return passedUp;
}
