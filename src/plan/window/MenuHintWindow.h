// Shows the hint of the menu item under the mouse, after the usual pause, beside the mouse, for five seconds.
#pragma once

#include <QPointer>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QWidget;

class TMenuHintWindow
{
public:
    explicit TMenuHintWindow(QWidget& owner);
    ~TMenuHintWindow();

    // Follows the items of the menu and of its submenus.
    void Watch(QMenu& menu);
    // Null, or an item without a hint, hides the hint.
    void ShowItemHint(QAction* item);
    void HideHint();
    bool IsShowing() const;

private:
    void DoShowHint();

    QLabel* hint_;
    QPointer<QAction> pending_;
    QTimer pause_;
    QTimer hide_;
};
