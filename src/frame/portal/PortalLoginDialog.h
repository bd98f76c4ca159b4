// Asks for the learner's portal account before the plan is uploaded.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

struct TPortalLogin
{
    QString UserName;
    QString Password;
    bool StorePassword = false;
};

class TPortalLoginDialog : public QDialog
{
public:
    // The password is shown only when it was stored.
    explicit TPortalLoginDialog(const TPortalLogin& login);

    // Without the blanks around the names.
    TPortalLogin Login() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit userName_;
    QLineEdit password_;
    QCheckBox storePassword_;
};

// True for OK, when the login is the one entered; Cancel leaves it as it was.
bool ExecutePortalLoginDialog(TPortalLogin& login);
