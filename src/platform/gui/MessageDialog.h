// The window behind ShowMessageBox. TApplication installs it as the message box handler.
#pragma once

#include "platform/core/MessageBox.h"

MessageButton RunMessageDialog(const TMessageBox& box);
bool IsMessageDialogOpen();
