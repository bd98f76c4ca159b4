// The captions and voice commands that a course gives to the Player's commands, from "_APC.ADB".
#pragma once

#include "base/VekClasses.h"
#include "base/VekTypes.h"
#include "base/program/Commands.h"

#include <QStringList>

#include <vector>

struct TAppControlEntry
{
    Command CommandItemID = Command::None;
    int TextPoolID = 0;
    TMultiLangText Texts;
    QStringList Commands;
};

class TAppControlList
{
public:
    // Reads the table; throws when the course has none.
    explicit TAppControlList(TLanguage language);

    // The course language that the list was built for.
    const TLanguage Language;
    bool UpperCase = false;

    // The fallback serves only when the table has no row for the command.
    const TAppControlEntry* FindEntry(Command id, Command fallback = Command::None) const;
    // "«empty»" when there is no caption in that language.
    QString GetText(Command id, TLanguage language, Command fallback = Command::None, bool noUpper = false) const;
    QStringList GetCommands(Command id, Command fallback = Command::None) const;

private:
    std::vector<TAppControlEntry> entries_;
};

// Built on first use, and again after the course language has changed: do not keep the reference.
TAppControlList& GetAppControlList();
