// Messages between windows, named by any enumeration, and hooks that see them and all input before their receivers.
// Controls and forms receive in HandleMessage; any other QObject finds them in its event() with TMessage::From.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>

// A number, a truth value or an enumerator.
struct TMessageParam
{
    template <class T = int>
    requires std::is_integral_v<T> || std::is_enum_v<T> TMessageParam(T value = 0) : Value(std::int64_t(value)) {}

    std::int64_t Value;
};

class TMessage : public QEvent
{
public:
    TMessage(TMessageParam id, TMessageParam param, std::any data);

    // Null for any other event.
    static TMessage* From(QEvent& event);

    template <class Enum>
    Enum Id() const
    {
        return Enum(id_);
    }
    template <class Enum>
    bool Is(Enum id) const
    {
        return Id<Enum>() == id;
    }
    template <class T = int>
    T Param() const
    {
        return T(param_);
    }
    // Throws unless the sender passed exactly this type.
    template <class T>
    const T& Data() const
    {
        return std::any_cast<const T&>(data_);
    }

    std::int64_t Result = 0;

private:
    std::int64_t id_;
    std::int64_t param_;
    std::any data_;
};

// Delivers at once and returns the result. A null target is ignored, here and below.
std::int64_t SendMessage(QObject* target, TMessageParam id, TMessageParam param = {}, std::any data = {});
// Delivers from the event loop, in order, unless the target is destroyed first. Any thread may post.
void PostMessage(QObject* target, TMessageParam id, TMessageParam param = {}, std::any data = {});

// For as long as it lives, its handler sees every message, and every key, mouse and wheel event once, before the
// receiver does. It returns true to keep the event from the receiver. The newest hook is asked first.
class TMessageHook : private QObject
{
public:
    using Handler = std::function<bool(QObject& receiver, QEvent& event)>;

    explicit TMessageHook(Handler handler);

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool IsPassedUp(QObject& receiver, const QEvent& event);

    Handler handler_;
    QPointer<QObject> lastReceiver_;
    QEvent::Type lastType_ = QEvent::None;
    quint64 lastTime_ = 0;
    int lastKey_ = 0;
};
