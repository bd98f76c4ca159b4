#include "plan/window/MenuHintWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int HideAfterMs = 5000;
constexpr int MaxWidth = 120;
constexpr int MouseDistance = 16;

} // namespace

TMenuHintWindow::TMenuHintWindow(QWidget& owner) : hint_(new QLabel(&owner, Qt::ToolTip))
{
    hint_->setObjectName("MenuHint");
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setPalette(QToolTip::palette());
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setAutoFillBackground(true);
    hint_->setMargin(3);
    hint_->setAttribute(Qt::WA_ShowWithoutActivating);
    pause_.setSingleShot(true);
    pause_.setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    hide_.setSingleShot(true);
    hide_.setInterval(HideAfterMs);
    QObject::connect(&pause_, &QTimer::timeout, hint_, [this] { DoShowHint(); });
    QObject::connect(&hide_, &QTimer::timeout, hint_, [this] { HideHint(); });
}

TMenuHintWindow::~TMenuHintWindow()
{
    pause_.stop();
    hide_.stop();
    hint_->hide();
}

void TMenuHintWindow::Watch(QMenu& menu)
{
    QObject::connect(&menu, &QMenu::hovered, hint_, [this](QAction* item) { ShowItemHint(item); });
    QObject::connect(&menu, &QMenu::triggered, hint_, [this] { ShowItemHint(nullptr); });
    QObject::connect(&menu, &QMenu::aboutToHide, hint_, [this] { ShowItemHint(nullptr); });
}

void TMenuHintWindow::ShowItemHint(QAction* item)
{
    HideHint();
    if (!item || item->statusTip().isEmpty()) {
        pending_ = nullptr;
        pause_.stop();
        return;
    }
    pending_ = item;
    pause_.start();
    hide_.start();
}

void TMenuHintWindow::DoShowHint()
{
    if (!pending_)
        return;
    hint_->setText(pending_->statusTip());
    hint_->setMaximumWidth(MaxWidth + 2 * hint_->margin());
    hint_->adjustSize();
    hint_->move(QCursor::pos() + QPoint(MouseDistance, MouseDistance));
    hint_->show();
    hint_->raise();
}

void TMenuHintWindow::HideHint()
{
    hint_->hide();
}

bool TMenuHintWindow::IsShowing() const
{
    return hint_->isVisible();
}
