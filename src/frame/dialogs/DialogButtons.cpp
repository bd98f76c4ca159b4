#include "frame/dialogs/DialogButtons.h"

#include "coursedata/course/TextIF.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QPushButton* AddDialogButtons(QDialog& dialog, QBoxLayout& layout, TAppTextID acceptText)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(GetAppText(acceptText), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetAppText(AppCancelButton), QDialogButtonBox::RejectRole);
    accept->setDefault(true);
    accept->setEnabled(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    return accept;
}
