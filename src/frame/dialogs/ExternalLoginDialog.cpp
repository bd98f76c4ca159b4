#include "frame/dialogs/ExternalLoginDialog.h"

#include "base/style/ColorSchemes.h"
#include "coursedata/course/TextIF.h"
#include "frame/dialogs/DialogButtons.h"
#include "platform/core/Text.h"
#include "platform/gui/QtConvert.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

constexpr QSize LeastSize{376, 155};
// Above and below the fields.
constexpr int FieldsMargin = 12;

} // namespace

TExternalLoginDialog::TExternalLoginDialog(const QString& userName, bool retype) : userName_(userName)
{
    setWindowTitle(GetAppText(AppCaptionLogin));
    setMinimumSize(LeastSize);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ToQColor(GetSchemeColor(SchemeColor::DialogBackground)));
    setPalette(colors);
    setStyleSheet(QString("QLineEdit { border: 1px solid %1; padding: 2px }")
                      .arg(ToQColor(GetSchemeColor(SchemeColor::Shade9)).name()));

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    fields->setContentsMargins(0, FieldsMargin, 0, FieldsMargin);
    fields->addRow(GetAppText(AppSetUserName), &userName_);
    fields->addRow(GetAppText(AppSetPassword), &password_);
    if (retype)
        fields->addRow(GetAppText(AppConfirmPassword), &retyped_);
    password_.setEchoMode(QLineEdit::Password);
    retyped_.setEchoMode(QLineEdit::Password);

    QPushButton* okay = AddDialogButtons(*this, *layout);
    for (QLineEdit* edit : {&userName_, &password_, &retyped_})
        connect(edit, &QLineEdit::textChanged, okay, [this, okay, retype] {
            okay->setEnabled(!Login().UserName.isEmpty() && !password_.text().isEmpty() &&
                             (!retype || password_.text() == retyped_.text()));
        });
    (userName.isEmpty() ? userName_ : password_).setFocus();
}

TLogin TExternalLoginDialog::Login() const
{
    return {Trim(userName_.text()), Trim(password_.text())};
}
