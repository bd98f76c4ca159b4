#include "platform/net/dialog/CredentialsDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

std::optional<TCredentials> AskForCredentials(const QString& server, bool forProxy)
{
    QDialog dialog;
    dialog.setWindowTitle("Sign in");
    QFormLayout layout(&dialog);
    QLabel question((forProxy ? "The proxy server" : server) + " asks for a user name and password.");
    QLineEdit userName;
    QLineEdit password;
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    question.setTextFormat(Qt::PlainText);
    password.setEchoMode(QLineEdit::Password);
    layout.addRow(&question);
    layout.addRow("&User name:", &userName);
    layout.addRow("&Password:", &password);
    layout.addRow(&buttons);
    QObject::connect(&buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TCredentials{userName.text(), password.text()};
}
