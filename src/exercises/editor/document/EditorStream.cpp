#include "exercises/editor/document/EditorStream.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <unicode/ucnv.h>

namespace {

using TWord = std::uint16_t;

constexpr std::string_view Magic = "BFFE";
constexpr TWord AnsiVersion = 0x0100;
constexpr TWord UnicodeVersion = 0x0200;
constexpr int MaxWord = 0xFFFF;

// ICU's "cp874" is IBM's Thai table, which lacks the euro sign, the ellipsis and the quotes of the Windows one.
icu::LocalUConverterPointer OpenCodepage(int codepage)
{
    for (const char* prefix : {"windows-", "cp"}) {
        UErrorCode status = U_ZERO_ERROR;
        icu::LocalUConverterPointer converter(ucnv_open((prefix + std::to_string(codepage)).c_str(), &status));
        if (U_SUCCESS(status))
            return converter;
    }
    return icu::LocalUConverterPointer();
}

// The character of each byte. An unknown code page counts as the western one.
QString CharactersOf(int codepage)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto converter = codepage == WesternCodepage ? icu::LocalUConverterPointer() : OpenCodepage(codepage);
    QString characters;
    for (int code = 0; code <= 0xFF; ++code) {
        const char byte = char(code);
        char16_t wide = AnsiToWide(byte);
        status = U_ZERO_ERROR;
        if (converter.isValid())
            ucnv_toUChars(converter.getAlias(), &wide, 1, &byte, 1, &status);
        characters += QChar(wide);
    }
    return characters;
}

// Returns whether the stream is of the ANSI variant.
bool ReadHeader(TStream& stream)
{
    if (stream.Remaining() < std::ssize(Magic) || stream.ReadBytes(Magic.size()) != Magic)
        throw Exception("Invalid file format");
    const auto version = stream.ReadValue<TWord>();
    if (version != AnsiVersion && version != UnicodeVersion)
        throw Exception("Unexpected file version");
    return version == AnsiVersion;
}

QString ReadText(TStream& stream, bool ansi, int codepage)
{
    QString text(stream.ReadValue<TWord>(), QChar());
    if (ansi) {
        const QString characters = CharactersOf(codepage);
        std::ranges::transform(stream.ReadBytes(text.size()), text.begin(),
                               [&](char byte) { return characters[std::uint8_t(byte)]; });
    } else {
        stream.ReadBuffer(text.data(), text.size() * sizeof(QChar));
    }
    return text.left(text.indexOf(QChar()));
}

void WriteText(TStream& stream, const QString& text, const TEditorStreamOptions& options)
{
    stream.WriteValue(TWord(text.size()));
    if (!options.Ansi)
        return stream.WriteBuffer(text.data(), text.size() * sizeof(QChar));
    const QString characters = CharactersOf(options.Codepage);
    for (const QChar c : text) {
        const qsizetype code = characters.indexOf(c);
        stream.WriteValue(code < 0 ? '?' : char(code));
    }
}

void ReadPayload(TStream& stream, std::string& name)
{
    const auto length = stream.ReadValue<std::uint8_t>();
    name = stream.ReadBytes(MaxStoredNameLength).substr(0, length);
}

void WritePayload(TStream& stream, std::string name)
{
    stream.WriteValue(std::uint8_t(std::min(name.size(), MaxStoredNameLength)));
    name.resize(MaxStoredNameLength);
    stream.WriteBytes(name);
}

void ReadPayload(TStream& stream, TCharAttributes& format)
{
    ReadPayload(stream, format.Name);
    format.Style = TFontStyles::FromBits(stream.ReadValue<std::uint8_t>());
    format.Color = stream.ReadValue<TColor>();
    format.Size = stream.ReadValue<TWord>();
}

void WritePayload(TStream& stream, const TCharAttributes& format)
{
    WritePayload(stream, format.Name);
    stream.WriteValue(format.Style.Bits());
    stream.WriteValue(format.Color);
    stream.WriteValue(TWord(format.Size));
}

void ReadPayload(TStream& stream, TAnchor& anchor)
{
    anchor.Id1 = stream.ReadValue<std::int32_t>();
    anchor.Id2 = stream.ReadValue<std::int32_t>();
    anchor.Kind = stream.ReadValue<AnchorKind>();
}

void WritePayload(TStream& stream, const TAnchor& anchor)
{
    stream.WriteValue(anchor.Id1);
    stream.WriteValue(anchor.Id2);
    stream.WriteValue(anchor.Kind);
}

template <class Payload>
void ReadList(TStream& stream, int textLength, TRangeList<Payload>& list)
{
    std::vector<TRangeEntry<Payload>> entries;
    for (int count = stream.ReadValue<TWord>(); count > 0; --count) {
        auto& entry = entries.emplace_back();
        entry.Start = stream.ReadValue<TWord>();
        entry.End = stream.ReadValue<TWord>();
        ReadPayload(stream, entry.Value);
    }
    std::ranges::stable_sort(entries, {}, &TCharRange::Start);
    for (const auto& entry : entries)
        list.AddSorted(entry.ClippedTo({0, textLength}), entry.Value);
}

void WriteCount(TStream& stream, std::int64_t count)
{
    if (count > MaxWord)
        throw ERangeError("The text has too many formats to be stored");
    stream.WriteValue(TWord(count));
}

template <class Payload>
void WriteList(TStream& stream, const TRangeList<Payload>& list)
{
    WriteCount(stream, list.GetCount());
    for (const auto& entry : list) {
        stream.WriteValue(TWord(entry.Start));
        stream.WriteValue(TWord(entry.End));
        WritePayload(stream, entry.Value);
    }
}

TTabList ReadTabs(TStream& stream)
{
    if (stream.Remaining() == 0)
        throw Exception("Unexpected end of stream!");
    TTabList tabs;
    for (int count = stream.ReadValue<TWord>(); count > 0; --count)
        tabs.push_back(stream.ReadValue<TWord>());
    std::ranges::sort(tabs);
    return tabs;
}

void WritePosition(TStream& stream, int position)
{
    stream.WriteValue(TWord(std::clamp(position, 0, MaxWord)));
}

} // namespace

TStoredDocument ReadEditorStream(TStream& stream, bool readTabs, int codepage)
{
    TStoredDocument stored;
    auto& [document, selection] = stored;
    const bool ansi = ReadHeader(stream);
    const int length = document.InsertText(ReadText(stream, ansi, codepage), 0).End;
    for (int* position : {&selection.Caret, &selection.SelStart, &selection.SelEnd})
        *position = std::min<int>(stream.ReadValue<TWord>(), length);

    ReadList(stream, length, document.Formats);
    ReadList(stream, length, document.Markups);
    document.Markups.DeleteIf([](const TMarkupEntry& entry) { return entry.Value.empty(); });
    if (!ansi)
        ReadList(stream, length, document.Anchors);
    document.DropStrayAnchors();
    if (readTabs)
        document.Tabs = ReadTabs(stream);
    return stored;
}

QString ReadEditorStreamText(TStream& stream)
{
    return stream.Size() == 0 ? QString() : ReadText(stream, ReadHeader(stream), WesternCodepage);
}

std::string EncodeEditorStream(const TEditorDocument& document, TCharRange range, const TEditorStreamOptions& options)
{
    range = document.Clipped(TCharRange::Between(range.Start, range.End));
    if (range.Length() > MaxWord)
        throw ERangeError("The text is too long to be stored with its formats");

    TMemoryStream stream;
    stream.WriteBytes(Magic);
    stream.WriteValue(options.Ansi ? AnsiVersion : UnicodeVersion);
    WriteText(stream, document.TextOf(range), options);
    for (const int position : {options.Selection.Caret, options.Selection.SelStart, options.Selection.SelEnd})
        WritePosition(stream, position);
    WriteList(stream, document.Formats.CopyRange(range));
    WriteList(stream, document.Markups.CopyRange(range));
    if (!options.Ansi)
        WriteList(stream, document.Anchors.CopyRange(range));
    if (options.WithTabs) {
        WriteCount(stream, std::ssize(document.Tabs));
        for (const int tab : document.Tabs)
            WritePosition(stream, tab);
    }
    return std::move(stream.Bytes());
}

std::string EncodeEditorStream(const TEditorDocument& document)
{
    return EncodeEditorStream(document, {0, document.Length()}, {.WithTabs = true});
}
