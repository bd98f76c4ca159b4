#include "frame/magazine/BagProtocol.h"

#include "coursedata/container/Bag.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace {

constexpr char Scheme[] = "bag";

// A container names its items by relative paths; the rest could reach a file or another address.
bool IsItemName(const QString& name)
{
    if (name.isEmpty() || name.contains(u':') || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return !parts.contains("..") && !parts.contains(".");
}

} // namespace

std::optional<TWebResource> ServeBagItem(const QUrl& url)
{
    if (!SameText(url.scheme(), Scheme))
        return std::nullopt;
    QString name = url.path(QUrl::FullyDecoded);
    if (name.startsWith(u'/'))
        name.remove(0, 1);
    if (!IsItemName(name) || Baggage().IsEmpty() || !Baggage().FindItem(name).Bag)
        return std::nullopt;
    return TWebResource{QByteArray::fromStdString(Baggage().ReadItem(name)), WebMimeType(name)};
}

void RegisterBagProtocol()
{
    RegisterWebScheme(Scheme, ServeBagItem);
}

QUrl BagAddress(const QString& document)
{
    return WebSchemeAddress(Scheme, document);
}

bool IsBagAddress(const QUrl& url)
{
    return SameText(url.scheme(), Scheme);
}
