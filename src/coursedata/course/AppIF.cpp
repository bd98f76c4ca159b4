#include "coursedata/course/AppIF.h"

#include "coursedata/course/CourseTable.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>

TAppControlList::TAppControlList(TLanguage language) : Language(language)
{
    TATable table;
    OpenCourseTable(table, "_APC.ADB");
    // Before any row, so that a table without rows but of the wrong form is refused as well.
    for (const char* column : {"COMMANDITEMID", "TEXTPOOLID", "VOCARO"})
        table.FieldByName(column);
    for (const TRow row(table); !table.IsEof(); table.Next()) {
        TAppControlEntry entry{
            Command(row.Integer("COMMANDITEMID")), row.Integer("TEXTPOOLID"), {}, SplitLines(row.Text("VOCARO"))};
        TextpoolInterface().GetMultiLangText(entry.Texts, entry.TextPoolID);
        entries_.push_back(std::move(entry));
    }
}

const TAppControlEntry* TAppControlList::FindEntry(Command id, Command fallback) const
{
    const auto entry = std::ranges::find(entries_, id, &TAppControlEntry::CommandItemID);
    if (entry != entries_.end())
        return &*entry;
    return fallback != Command::None ? FindEntry(fallback) : nullptr;
}

QString TAppControlList::GetText(Command id, TLanguage language, Command fallback, bool noUpper) const
{
    const TAppControlEntry* entry = FindEntry(id, fallback);
    if (!entry || !entry->Texts.GetStrings(language))
        return EmptyMark;
    const QString text = entry->Texts.GetText(language);
    return UpperCase && !noUpper ? WideUpperCase(text) : text;
}

QStringList TAppControlList::GetCommands(Command id, Command fallback) const
{
    const TAppControlEntry* entry = FindEntry(id, fallback);
    return entry ? entry->Commands : QStringList();
}
