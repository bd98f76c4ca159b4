#include "platform/gui/MessageDialog.h"

#include "platform/core/ScopeExit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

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

QMessageBox::StandardButton ToQtButton(MessageButton button)
{
    switch (button) {
    case MessageButton::Cancel:
        return QMessageBox::Cancel;
    case MessageButton::Abort:
        return QMessageBox::Abort;
    case MessageButton::Retry:
        return QMessageBox::Retry;
    case MessageButton::Ignore:
        return QMessageBox::Ignore;
    case MessageButton::Yes:
        return QMessageBox::Yes;
    case MessageButton::No:
        return QMessageBox::No;
    case MessageButton::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The active window does not become the dialog's parent, which would destroy it along with itself.
void KeepAboveActiveWindow(QWidget& dialog)
{
    if (const QWidget* active = QApplication::activeWindow()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(active->windowHandle());
    }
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
    for (int index = 0; const auto& [id, text] : box.Buttons) {
        QPushButton* button = dialog.addButton(ToQtButton(id));
        if (!text.isEmpty())
            button->setText(text);
        if (index++ == box.DefaultButton)
            dialog.setDefaultButton(button);
        if (id == answer)
            dialog.setEscapeButton(button);
    }
    KeepAboveActiveWindow(dialog);
    const int pressed = dialog.exec();
    for (const TMessageBox::Button& button : box.Buttons)
        if (ToQtButton(button.Id) == pressed)
            answer = button.Id;
    return answer;
}

bool IsMessageDialogOpen()
{
    return openDialogs > 0;
}
