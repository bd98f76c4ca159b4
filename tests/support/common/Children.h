// Finding a part of a widget by its class, for classes that findChild cannot tell apart.
#pragma once

#include <QObject>

#include <stdexcept>

template <class Widget>
Widget& ChildOf(QObject& parent)
{
    for (QObject* child : parent.children()) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            return *widget;
    }
    throw std::logic_error("no such child");
}
