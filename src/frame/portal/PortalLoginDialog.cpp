#include "frame/portal/PortalLoginDialog.h"

#include "coursedata/course/TextIF.h"
#include "frame/dialogs/DialogButtons.h"
#include "platform/core/Text.h"
#include "platform/gui/MessageDialog.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

constexpr int EditWidth = 308;

} // namespace

TPortalLoginDialog::TPortalLoginDialog(const TPortalLogin& login)
    : userName_(login.UserName), password_(login.StorePassword ? login.Password : QString()),
      storePassword_(GetAppText(AppStorePassword))
{
    setWindowTitle(GetAppText(AppCaptionLogin));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    fields->addRow(GetAppText(AppSetUserName), &userName_);
    fields->addRow(GetAppText(AppSetPassword), &password_);
    fields->addRow(QString(), &storePassword_);
    userName_.setMinimumWidth(EditWidth);
    password_.setEchoMode(QLineEdit::Password);
    storePassword_.setChecked(login.StorePassword);

    QPushButton* okay = AddDialogButtons(*this, *layout);
    const auto update = [this, okay] { okay->setEnabled(!userName_.text().isEmpty() && !password_.text().isEmpty()); };
    for (QLineEdit* edit : {&userName_, &password_})
        connect(edit, &QLineEdit::textChanged, okay, update);
    update();
}

void TPortalLoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (userName_.text().isEmpty())
        userName_.setFocus();
    else if (password_.text().isEmpty())
        password_.setFocus();
    else
        findChild<QPushButton*>()->setFocus();
}

TPortalLogin TPortalLoginDialog::Login() const
{
    return {Trim(userName_.text()), Trim(password_.text()), storePassword_.isChecked()};
}

bool ExecutePortalLoginDialog(TPortalLogin& login)
{
    TPortalLoginDialog dialog(login);
    KeepAboveActiveWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login = dialog.Login();
    return true;
}
