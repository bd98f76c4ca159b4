#include "exercises/markup/Markup.h"
#include "platform/core/Exceptions.h"

#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadGroup(QString group)
{
    Require(group.startsWith(u'{') && group.endsWith(u'}'));
    if (IsPictureGroup(group)) {
        const auto [width, height] = ParsePictureGroup(group).Size;
        return Require(std::min(width, height) >= 0 && std::max(width, height) <= LargestPictureSide);
    }
    TakeGroupKey(group);
    try {
        Require(ParseGroup(group).Alternatives.size() <= group.size());
    } catch (const EConvertError&) {
    }
}

} // namespace

// The input is UTF-8. Every token must use up some of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (QStringView rest = text;;) {
        const qsizetype before = rest.size();
        const TMarkupToken token = NextToken(rest);
        if (token.Kind == TokenKind::End)
            return 0;
        Require(rest.size() < before);
        Require(!token.Text.isEmpty() || (token.Kind != TokenKind::Text && token.Kind != TokenKind::Rating));
        if (token.Kind == TokenKind::Group)
            ReadGroup(token.Text);
    }
}
