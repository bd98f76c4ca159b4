#include "coursedata/course/UnitList.h"

#include "base/BFMisc.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

TUnitList* Walk(TUnitList& parent, TUnitList& unit, const TUnitList::TVisitor& visit)
{
    if (visit(parent, unit))
        return &unit;
    if (unit.IsExcluded())
        return nullptr;
    for (const auto& child : unit.Children)
        if (TUnitList* found = Walk(unit, *child, visit))
            return found;
    return nullptr;
}

} // namespace

TUnitList& TUnitList::AddChild(std::string tag)
{
    return *Children.emplace_back(std::make_unique<TUnitList>(std::move(tag)));
}

void TUnitList::Clear()
{
    Params.Clear();
    Properties.Clear();
    Children.clear();
}

void TUnitList::Clone(const TUnitList& source)
{
    // Built aside, since the source may be a part of this tree.
    TUnitList copy(AnsiLowerCase(source.Tag));
    copy.UTF8 = source.UTF8;
    copy.Params = source.Params;
    copy.Properties = source.Properties;
    for (const auto& child : source.Children)
        copy.AddChild().Clone(*child);
    *this = std::move(copy);
}

int TUnitList::GetID() const
{
    const std::string& id = Properties.ReadValue("ID");
    if (const auto number = AnsiTryStrToInt(id))
        return *number;
    return StrToInt(AnsiToWide(id)); // which throws the error that names the text
}

bool TUnitList::IsExcluded() const
{
    return TextIsTrue(Properties.ReadValue("EXCLUDED"));
}

TUnitList* TUnitList::ForEachUnit(const TVisitor& visit)
{
    return Walk(*this, *this, visit);
}

bool TUnitList::GetRuntime() const
{
    return TextIsTrue(Params.ReadValue("Runtime"));
}

void TUnitList::SetRuntime(bool value)
{
    Params.WriteValue("Runtime", BoolToTrueFalse(value));
}

int TUnitList::GetCurrentID() const
{
    return AnsiTryStrToInt(Params.ReadValue("CurrentID")).value_or(0);
}

void TUnitList::SetCurrentID(int id)
{
    Params.WriteValue("CurrentID", std::to_string(id));
}

int TUnitList::GetCurrentParentID() const
{
    return AnsiTryStrToInt(Params.ReadValue("CurrentParentID")).value_or(0);
}

void TUnitList::SetCurrentParentID(int id)
{
    Params.WriteValue("CurrentParentID", std::to_string(id));
}
