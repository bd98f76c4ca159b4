#include "frame/help/CompiledHelp.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <QFile>

#include <chm_lib.h>

namespace {

constexpr char Scheme[] = "chm";
// Codes of the records in the file's "#SYSTEM" object.
constexpr std::uint16_t DefaultTopicCode = 2;
constexpr std::uint16_t TitleCode = 3;
constexpr std::size_t LargestTopic = std::size_t(256) << 20;

std::unique_ptr<TCompiledHelpFile>& OpenFile()
{
    static std::unique_ptr<TCompiledHelpFile> file;
    return file;
}

std::uint16_t Word(const std::string& bytes, std::size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

int CollectFirstPage(chmFile*, chmUnitInfo* unit, void* context)
{
    const QString path = QString::fromUtf8(unit->path);
    if (!path.endsWith(".htm", Qt::CaseInsensitive) && !path.endsWith(".html", Qt::CaseInsensitive))
        return CHM_ENUMERATOR_CONTINUE;
    *static_cast<QString*>(context) = path.mid(1);
    return CHM_ENUMERATOR_SUCCESS;
}

} // namespace

TCompiledHelpFile::TCompiledHelpFile(const QString& path)
    : path_(path), file_(chm_open(QFile::encodeName(path).constData()))
{
    if (!file_)
        throw EStreamError(Format("%s is no compiled help file!", path));
}

TCompiledHelpFile::~TCompiledHelpFile()
{
    chm_close(file_);
}

bool TCompiledHelpFile::Resolve(const QString& topic, chmUnitInfo& unit) const
{
    const QByteArray name = "/" + QString(topic).replace(u'\\', u'/').toUtf8();
    return chm_resolve_object(file_, name.constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

bool TCompiledHelpFile::Has(const QString& topic) const
{
    chmUnitInfo unit{};
    return Resolve(topic, unit);
}

std::optional<std::string> TCompiledHelpFile::Read(const QString& topic) const
{
    chmUnitInfo unit{};
    if (!Resolve(topic, unit) || unit.length > LargestTopic)
        return std::nullopt;
    std::string bytes(unit.length, '\0');
    const auto read =
        chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(unit.length));
    if (read < 0 || std::uint64_t(read) != unit.length)
        return std::nullopt;
    return bytes;
}

// The text of a record of the "#SYSTEM" object, up to its terminating zero.
std::optional<std::string> TCompiledHelpFile::SystemRecord(std::uint16_t wanted) const
{
    const auto system = Read("#SYSTEM");
    if (!system)
        return std::nullopt;
    // A version, then records of a code, a length and as many bytes.
    for (std::size_t at = 4; at + 4 <= system->size();) {
        const std::uint16_t code = Word(*system, at);
        const std::size_t length = Word(*system, at + 2);
        at += 4;
        if (at + length > system->size())
            break;
        if (code == wanted)
            return std::string(system->substr(at, length).c_str());
        at += length;
    }
    return std::nullopt;
}

QString TCompiledHelpFile::DefaultTopic() const
{
    if (const auto topic = SystemRecord(DefaultTopicCode))
        return QString::fromLatin1(*topic);
    QString first;
    chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFirstPage, &first);
    return first;
}

QString TCompiledHelpFile::Title() const
{
    return AnsiToWide(SystemRecord(TitleCode).value_or(std::string()));
}

std::optional<TWebResource> ServeHelpItem(const QUrl& url)
{
    if (url.scheme() != Scheme || !OpenFile())
        return std::nullopt;
    const QString topic = url.path(QUrl::FullyDecoded).mid(1);
    const auto bytes = OpenFile()->Read(topic);
    if (!bytes)
        return std::nullopt;
    return TWebResource{QByteArray::fromStdString(*bytes), WebMimeType(topic)};
}

void RegisterHelpProtocol()
{
    RegisterWebScheme(Scheme, ServeHelpItem);
}

std::optional<QUrl> CompiledHelpAddress(const QString& path, const QString& topic)
{
    std::unique_ptr<TCompiledHelpFile>& file = OpenFile();
    if (!file || file->Path() != path)
        file = std::make_unique<TCompiledHelpFile>(path);
    QUrl address = WebSchemeAddress(Scheme, topic.isEmpty() ? file->DefaultTopic() : topic);
    // The browser drops "." and ".." and doubled slashes from a path: "../start.htm" would show "start.htm".
    if (address.adjusted(QUrl::NormalizePathSegments) != address || !file->Has(address.path(QUrl::FullyDecoded).mid(1)))
        return std::nullopt;
    return address;
}

bool IsMissingHelpPage(const QUrl& url)
{
    return url.scheme() == Scheme && !(OpenFile() && OpenFile()->Has(url.path(QUrl::FullyDecoded).mid(1)));
}

QString CompiledHelpTitle()
{
    return OpenFile() ? OpenFile()->Title() : QString();
}
