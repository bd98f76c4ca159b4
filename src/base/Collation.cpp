#include "base/BFMisc.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <unicode/ucol.h>

namespace {

icu::LocalUCollatorPointer OpenCollator(UColAttributeValue strength)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUCollatorPointer collator(ucol_open("", &status));
    if (U_FAILURE(status))
        throw Exception(QString("Cannot compare texts: ") + u_errorName(status));
    ucol_setStrength(collator.getAlias(), strength);
    return collator;
}

const UCollator* Collator(Qt::CaseSensitivity sensitivity)
{
    static const auto withCase = OpenCollator(UCOL_TERTIARY);
    static const auto withoutCase = OpenCollator(UCOL_SECONDARY);
    return (sensitivity == Qt::CaseSensitive ? withCase : withoutCase).getAlias();
}

int Collate(QStringView a, QStringView b, Qt::CaseSensitivity sensitivity)
{
    return ucol_strcoll(Collator(sensitivity), a.utf16(), int(a.size()), b.utf16(), int(b.size()));
}

} // namespace

int WideCompareText(QStringView a, QStringView b)
{
    return Collate(a, b, Qt::CaseInsensitive);
}

int WideCompareInvariant(QStringView a, QStringView b)
{
    if (const int order = Collate(a, b, Qt::CaseSensitive); order != 0 || a == b)
        return order;
    return Utf8Encode(a) < Utf8Encode(b) ? -1 : 1;
}

std::string CollationKey(QStringView text, Qt::CaseSensitivity sensitivity)
{
    std::string key(text.size() * 2 + 16, '\0');
    const auto fill = [&] {
        return std::size_t(ucol_getSortKey(Collator(sensitivity), text.utf16(), int(text.size()),
                                           reinterpret_cast<std::uint8_t*>(key.data()), int(key.size())));
    };
    const std::size_t room = key.size();
    key.resize(fill());
    if (key.size() > room)
        fill();
    return sensitivity == Qt::CaseSensitive ? key + Utf8Encode(text) : key;
}
