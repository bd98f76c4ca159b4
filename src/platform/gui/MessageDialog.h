// The window behind ShowMessageBox. TApplication installs it as the message box handler.
#pragma once

#include "platform/core/MessageBox.h"

class QWidget;

MessageButton RunMessageDialog(const TMessageBox& box);
bool IsMessageDialogOpen();
// A dialog of no window of ours stays above the one that is active, and above any of ours that stays on top of the
// others.
void KeepAboveActiveWindow(QWidget& dialog);
// Another window of ours is on show and stays on top of the others, such as the plan on a small screen; a bubble of
// hints does not count.
bool AnotherWindowStaysOnTop(const QWidget& window);
