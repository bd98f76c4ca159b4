#include "coursedata/course/XmlText.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>

namespace {

struct TEscape
{
    char Character;
    std::string_view Entity;
};

constexpr TEscape Escapes[] = {{'&', "&amp;"}, {'\xA0', "&#xA0;"}, {'\'', "&apos;"}, {'"', "&quot;"},
                               {'<', "&lt;"},  {'>', "&gt;"},      {'\r', "&#xD;"},  {'\n', "&#xA;"}};

constexpr std::string_view ReferenceStart = "&#x";

struct TReference
{
    char32_t Code;
    std::size_t Length;
};

std::optional<TReference> ReferenceAt(std::string_view text)
{
    if (!text.starts_with(ReferenceStart))
        return std::nullopt;
    const char* const end = text.data() + text.size();
    std::uint32_t code = 0;
    const auto [next, error] = std::from_chars(text.data() + ReferenceStart.size(), end, code, 16);
    if (error != std::errc() || next == end || *next != ';' || code > QChar::LastValidCodePoint)
        return std::nullopt;
    return TReference{code, std::size_t(next + 1 - text.data())};
}

const TEscape* EntityAt(std::string_view text)
{
    const auto* found = std::ranges::find_if(Escapes, [&](const TEscape& e) { return text.starts_with(e.Entity); });
    return found == std::end(Escapes) ? nullptr : found;
}

bool IsXmlCharacter(char32_t code)
{
    if (code < ' ')
        return code == '\t' || code == '\n' || code == '\r';
    return !QChar::isSurrogate(code) && code != 0xFFFE && code != 0xFFFF;
}

// Such a reference is legal in a document, and the reader will not take it for one of our entities.
bool StartsWithPassingReference(std::string_view text)
{
    const auto reference = ReferenceAt(text);
    return reference && IsXmlCharacter(reference->Code) && !EntityAt(text);
}

std::string ToReference(QChar c)
{
    return WideToAnsi(Format("&#x%.4X;", int(c.unicode())));
}

bool IsAscii(std::string_view text)
{
    return std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; });
}

} // namespace

std::string EncodeXmlText(const QString& text)
{
    const std::string narrow = WideToAnsi(text);
    std::string result;
    result.reserve(narrow.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A reference that somebody typed is text, and must come back as such.
        if (text[i].unicode() >= 0x80 || ReferenceAt(std::string_view(narrow).substr(i)))
            result += ToReference(text[i]);
        else
            result += narrow[i];
    }
    return result;
}

QString DecodeXmlText(std::string_view text)
{
    QString result;
    result.reserve(std::ssize(text));
    while (!text.empty()) {
        const auto reference = ReferenceAt(text);
        if (reference)
            result += QChar::fromUcs4(reference->Code);
        else
            result += QChar(AnsiToWide(text.front()));
        text.remove_prefix(reference ? reference->Length : 1);
    }
    return result;
}

std::string EscapeXmlText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (; !text.empty(); text.remove_prefix(1)) {
        const auto* escape = std::ranges::find(Escapes, text.front(), &TEscape::Character);
        if (escape == std::end(Escapes) || StartsWithPassingReference(text))
            result += text.front();
        else
            result += escape->Entity;
    }
    return result;
}

std::string UnescapeXmlText(std::string_view text)
{
    std::string result;
    for (auto ampersand = text.find('&'); ampersand != text.npos; ampersand = text.find('&')) {
        result += text.substr(0, ampersand);
        text.remove_prefix(ampersand);
        const TEscape* escape = EntityAt(text);
        result += escape ? escape->Character : '&';
        text.remove_prefix(escape ? escape->Entity.size() : 1);
    }
    result += text;
    return result;
}

std::string XmlValueToUtf8(std::string_view value)
{
    return IsAscii(value) ? std::string(value) : Utf8Encode(AnsiToWide(value));
}

std::string XmlValueFromUtf8(std::string_view bytes)
{
    // A marked value says by itself how it is encoded.
    if (IsAscii(bytes) || bytes.starts_with(Utf8Bom))
        return std::string(bytes);
    const QString text = Utf8Decode(bytes);
    if (Utf8Encode(text) != bytes)
        return std::string(bytes);

    std::string result;
    for (const QChar c : text) {
        if (const auto narrow = WideToAnsi(c.unicode()))
            result += *narrow;
        else
            result += ToReference(c);
    }
    return result;
}
