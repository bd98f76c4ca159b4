// Asks the user for the name and password that a server or proxy wants. A program passes it to SetCredentialsPrompt.
#pragma once

#include "platform/net/Http.h"

std::optional<TCredentials> AskForCredentials(const QString& server, bool forProxy);
