#include "platform/gui/MessageDialog.h"

#include "platform/core/ScopeExit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int openDialogs = 0;

QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The toolkit has no standard buttons for the last two answers.
QAbstractButton* AddButton(QMessageBox& dialog, MessageButton button)
{
    switch (button) {
    case MessageButton::Cancel:
        return dialog.addButton(QMessageBox::Cancel);
    case MessageButton::Abort:
        return dialog.addButton(QMessageBox::Abort);
    case MessageButton::Retry:
        return dialog.addButton(QMessageBox::Retry);
    case MessageButton::Ignore:
        return dialog.addButton(QMessageBox::Ignore);
    case MessageButton::Yes:
        return dialog.addButton(QMessageBox::Yes);
    case MessageButton::No:
        return dialog.addButton(QMessageBox::No);
    case MessageButton::TryAgain:
        return dialog.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    case MessageButton::Continue:
        return dialog.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    case MessageButton::Ok:
        break;
    }
    return dialog.addButton(QMessageBox::Ok);
}

} // namespace

MessageButton RunMessageDialog(const TMessageBox& box)
{
    const TScopedValue open(openDialogs, openDialogs + 1);
    QMessageBox dialog;
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setTextFormat(Qt::PlainText);
    dialog.setText(box.Text);
    dialog.setWindowTitle(box.Title.isEmpty() ? QGuiApplication::applicationDisplayName() : box.Title);
    dialog.setIcon(ToQtIcon(box.Icon));

    MessageButton answer = box.Buttons.empty() ? MessageButton::Ok : box.Buttons.back().Id;
    std::vector<std::pair<QAbstractButton*, MessageButton>> buttons;
    for (int index = 0; const auto& [id, text] : box.Buttons) {
        QAbstractButton* button = AddButton(dialog, id);
        buttons.emplace_back(button, id);
        if (!text.isEmpty())
            button->setText(text);
        if (auto* push = qobject_cast<QPushButton*>(button); push && index == box.DefaultButton)
            dialog.setDefaultButton(push);
        ++index;
        if (id == answer)
            dialog.setEscapeButton(button);
    }
    KeepAboveActiveWindow(dialog);
    dialog.exec();
    for (const auto& [button, id] : buttons)
        if (button == dialog.clickedButton())
            answer = id;
    return answer;
}

bool IsMessageDialogOpen()
{
    return openDialogs > 0;
}

bool AnotherWindowStaysOnTop(const QWidget& window)
{
    // A bubble of hints lies above all, but is too small and too short-lived to hide a window.
    return std::ranges::any_of(QApplication::topLevelWidgets(), [&](const QWidget* other) {
        return other != &window && other->isVisible() && other->windowType() != Qt::ToolTip &&
               other->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

// The active window does not become the dialog's parent, which would destroy it along with itself.
void KeepAboveActiveWindow(QWidget& dialog)
{
    // A window of ours that stays on top of the others would hide the dialog that waits for an answer, though another
    // window asked for it.
    if (AnotherWindowStaysOnTop(dialog))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (const QWidget* active = QApplication::activeWindow()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(active->windowHandle());
    }
}
