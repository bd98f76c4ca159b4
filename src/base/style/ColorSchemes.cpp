#include "base/style/ColorSchemes.h"

#include "base/style/SchemeTable.h"

#include <algorithm>

namespace {

ColorScheme current = ColorScheme::Default;

const TScheme& Current()
{
    static const TSchemeTable table = InitColorSchemes();
    return table[int(current)];
}

} // namespace

void SetColorScheme(ColorScheme scheme)
{
    current = int(scheme) < ColorSchemeCount ? scheme : ColorScheme::Default;
}

ColorScheme CurrentColorScheme()
{
    return current;
}

TColor GetSchemeColor(SchemeColor entry)
{
    return int(entry) < SchemeEntryCount ? Current().Resolve(int(entry)).Value : UndefinedSchemeColor;
}

THlsShift GetSchemeTint(SchemeTint entry)
{
    return int(entry) < SchemeEntryCount ? Current().Resolve(int(entry)).Tint : THlsShift{};
}

TColor GetLevelColor(int level, int limit)
{
    constexpr int lightest = int(SchemeColor::Main);
    constexpr int darkest = int(SchemeColor::Shade6);
    const bool beyondLimit = limit != NoLevelLimit && level >= limit;
    return Current().Entries[beyondLimit || level < 0 ? lightest : std::max(darkest - level, lightest)].Value;
}
