#include "platform/core/RegistryTree.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"

#include <QByteArray>
#include <QStringDecoder>

// The file has a line "[Key\SubKey]" for each key, followed by its values: "Name=text:...", "Name=integer:..." or
// "Name=bytes:..." in base 64. In names and texts, "%", "=", "[" and control characters are percent-encoded.

namespace {

constexpr qsizetype DeepestKey = 512;

QStringList Components(const QString& path)
{
    QStringList components = path.split(u'\\', Qt::SkipEmptyParts);
    if (components.size() > DeepestKey)
        throw ERegistryException("Registry key is nested too deeply");
    return components;
}

template <class Key>
Key* Descend(Key* key, const QStringList& components)
{
    for (const QString& component : components) {
        const auto found = key->SubKeys.find(component);
        if (found == key->SubKeys.end())
            return nullptr;
        key = &found->second;
    }
    return key;
}

TRegistryKey& Create(TRegistryKey& root, const QString& path)
{
    TRegistryKey* key = &root;
    for (const QString& component : Components(path))
        key = &key->SubKeys[component];
    return *key;
}

void Delete(TRegistryKey& root, const QString& path)
{
    QStringList components = Components(path);
    if (components.isEmpty())
        return;
    const QString name = components.takeLast();
    if (TRegistryKey* parent = Descend(&root, components))
        parent->SubKeys.erase(name);
}

std::string Escape(const QString& text)
{
    std::string escaped;
    for (const char c : Utf8Encode(text)) {
        if (uchar(c) < ' ' || c == '%' || c == '=' || c == '[')
            escaped += '%' + QByteArray(1, c).toHex().toStdString();
        else
            escaped += c;
    }
    return escaped;
}

QByteArray View(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

// Empty for bytes that are not UTF-8, which the next write could not give back.
std::optional<QString> Unescape(std::string_view text)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(View(text));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::string ValueToText(const TRegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return "text:" + Escape(*text);
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return "integer:" + std::to_string(*integer);
    return "bytes:" + View(std::get<std::string>(value)).toBase64().toStdString();
}

std::optional<TRegistryValue> ParseValue(std::string_view text)
{
    const std::string_view content = text.substr(text.find(':') + 1);
    if (text.starts_with("text:")) {
        if (std::optional<QString> unescaped = Unescape(content))
            return *std::move(unescaped);
        return std::nullopt;
    }
    if (text.starts_with("integer:"))
        return AnsiTryStrToInt(content);
    if (text.starts_with("bytes:")) {
        if (const auto bytes = QByteArray::fromBase64Encoding(View(content), QByteArray::AbortOnBase64DecodingErrors))
            return (*bytes).toStdString();
    }
    return std::nullopt;
}

bool ParseValueLine(std::string_view line, TRegistryKey& key)
{
    const std::size_t sign = line.find('=');
    auto value = sign == line.npos ? std::nullopt : ParseValue(line.substr(sign + 1));
    const auto name = value ? Unescape(line.substr(0, sign)) : std::nullopt;
    if (name)
        key.Values[*name] = std::move(*value);
    return name.has_value();
}

// A key nested too deeply, which no write makes, is a line like any other that cannot be read, and not a file that
// cannot be read at all.
TRegistryKey* ParseKeyLine(std::string_view line, TRegistryKey& root)
{
    const auto path = line.ends_with(']') ? Unescape(line.substr(1, line.size() - 2)) : std::nullopt;
    if (!path)
        return nullptr;
    try {
        return &Create(root, *path);
    } catch (const ERegistryException&) {
        return nullptr;
    }
}

QString DescribeLine(int number, std::string_view line)
{
    constexpr qsizetype Shown = 80;
    const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    return Format("line %d: %s", number, text.size() > Shown ? text.left(Shown) + "..." : text);
}

void AppendKey(std::string& text, const TRegistryKey& key, const std::string& path)
{
    if (!key.Values.empty() || key.SubKeys.empty())
        text += '[' + path + "]\n";
    for (const auto& [name, value] : key.Values)
        text += Escape(name) + '=' + ValueToText(value) + '\n';
    for (const auto& [name, subKey] : key.SubKeys)
        AppendKey(text, subKey, path + '\\' + Escape(name));
}

} // namespace

TRegistryKey TRegistryKey::Parse(std::string_view text, QStringList& unread)
{
    // An editor may have put the mark of UTF-8 before the first key.
    if (text.starts_with(Utf8Bom))
        text.remove_prefix(Utf8Bom.size());
    TRegistryKey root;
    TRegistryKey* current = nullptr;
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(text.size(), end + (text.substr(end).starts_with("\r\n") ? 2 : 1)));
        bool read = true;
        if (line.starts_with('['))
            read = (current = ParseKeyLine(line, root)) != nullptr;
        else if (!line.empty())
            read = current && ParseValueLine(line, *current);
        if (!read)
            unread << DescribeLine(number, line);
    }
    return root;
}

std::string TRegistryKey::ToText() const
{
    std::string text;
    AppendKey(text, *this, {});
    return text;
}

const TRegistryKey* TRegistryKey::Find(const QString& path) const
{
    return Descend(this, Components(path));
}

void TRegistryKey::Apply(const TRegistryBatch::Change& change)
{
    using enum TRegistryBatch::Action;
    switch (change.What) {
    case CreateKey:
        Create(*this, change.Key);
        break;
    case DeleteKey:
        Delete(*this, change.Key);
        break;
    case Write:
        Create(*this, change.Key).Values[change.Name] = change.Value;
        break;
    case DeleteValue:
        if (TRegistryKey* key = Descend(this, Components(change.Key)))
            key->Values.erase(change.Name);
        break;
    }
}
