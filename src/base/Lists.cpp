#include "base/Lists.h"

#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

void RaiseDuplicateEntry()
{
    throw EListError("Duplicate Entry");
}

std::string TSortedIDList::GetCommaText() const
{
    std::string text;
    for (const int id : *this)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

void TSortedIDList::SetCommaText(std::string_view text)
{
    Clear();
    AddCommaText(text);
}

void TSortedIDList::AddCommaText(std::string_view text)
{
    std::vector<int> ids;
    try {
        CommaTextToIntList(ids, text);
    } catch (const EConvertError&) {
        AddList(ids);
        throw;
    }
    AddList(ids);
}

void CommaTextToIntList(std::vector<int>& list, std::string_view text)
{
    for (const QString& item : SplitCommaText(AnsiToWide(text)))
        list.push_back(StrToInt(item));
}

void TThreadWideStringList::Add(const QString& text)
{
    const auto locked = LockList();
    if (sorted_)
        locked->Add(text);
    else
        locked->Insert(locked->Count(), text);
}

int TThreadWideStringList::IndexOf(const QString& text)
{
    const auto locked = LockList();
    if (sorted_)
        return locked->IndexOf(text);
    const auto found =
        std::ranges::find_if(locked->Items(), [&](const QString& other) { return SameText(other, text); });
    return found == locked->end() ? -1 : int(found - locked->begin());
}

void TThreadWideStringList::SetSorted(bool sorted)
{
    const auto locked = LockList();
    if (sorted && !sorted_)
        locked->Sort();
    sorted_ = sorted;
}
