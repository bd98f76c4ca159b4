// The program's switches, "/NAME" and "/NAME=value", from its own parameters or from a line of text.
#pragma once

#include <QStringList>

#include <optional>

// Splits at blanks and control characters. Double quotes keep those together, and are dropped.
QStringList ParseCmdLine(const QString& line);
// The parameters of this process, without the program's name. Needs the application object.
QStringList CmdLineParams();

struct TSwitchSyntax
{
    // What a switch starts with; empty for any character.
    QString Chars = "/";
    bool IgnoreCase = true;
};

bool FindCmdLineSwitchEx(const QString& name, const QStringList& parameters = CmdLineParams(),
                         const TSwitchSyntax& syntax = {});
// The value of the first such switch, without the double quotes around it.
std::optional<QString> GetCmdLineSwitchValue(const QString& name, const QStringList& parameters = CmdLineParams(),
                                             const TSwitchSyntax& syntax = {});
