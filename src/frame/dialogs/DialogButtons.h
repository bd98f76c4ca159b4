// The pair of buttons at the foot of the frame's dialogs, in the learner's language.
#pragma once

#include "base/program/AppTexts.h"

class QBoxLayout;
class QDialog;
class QPushButton;

// They accept and reject the dialog. Returns the accepting one, which starts disabled.
QPushButton* AddDialogButtons(QDialog& dialog, QBoxLayout& layout, TAppTextID acceptText = AppButtonOK);
