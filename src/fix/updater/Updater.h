// Finds the installed Players that are out of date, and replaces them with the one that Fix carries.
#pragma once

#include <QString>

#include <functional>

class TBaggage;

// Reports a line for each Player once it is replaced. The first failure ends the run and leaves that Player whole.
void UpdateInstalledPlayers(const TBaggage& payload, const std::function<void(const QString& line)>& report);
