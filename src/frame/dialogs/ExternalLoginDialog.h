// Asks for the user name and password of a zipped profile: to check them, or with the password typed twice to set them.
#pragma once

#include "frame/profile/ZippedProfile.h"

#include <QDialog>
#include <QLineEdit>

class TExternalLoginDialog : public QDialog
{
public:
    TExternalLoginDialog(const QString& userName, bool retype);

    // Without the blanks around them.
    TLogin Login() const;

private:
    QLineEdit userName_;
    QLineEdit password_;
    QLineEdit retyped_;
};
