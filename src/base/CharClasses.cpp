#include "base/CharClasses.h"

#include "platform/core/Text.h"

#include <algorithm>

bool IsLetterOrDigit(QChar c)
{
    return c.isLetter() || c.isDigit() || c.isMark();
}

bool WideCharInSet(QChar c, const TCharSet& set, bool useClasses)
{
    if (useClasses) {
        if (set.Has(TCharSet::AnyLetterOrDigit) ? IsLetterOrDigit(c) : set.Has(TCharSet::AnyLowerLetter) && c.isLower())
            return true;
    }
    if (c.row() == 0)
        return set.Has(char(c.cell()));
    return QStringView(u"…€‡†’").contains(c) && set.Has(WideToAnsi(c.unicode()).value_or('\0'));
}

bool IsNonWordChar(QChar c)
{
    return !WideCharInSet(c, WordChars);
}

bool IsWordChar(QChar c)
{
    return IsSoftHyphenMark(c) || !IsNonWordChar(c);
}

bool IsWordCharsOnly(QStringView text)
{
    return std::ranges::all_of(text, IsWordChar);
}

bool IsPunctuationChar(QChar c)
{
    return QStringView(u":.,;/?!¿¡、。").contains(c);
}
