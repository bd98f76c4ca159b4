// Reading and writing a TUnitList as a document.
#include "base/DebugIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/course/XmlText.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t DumpedBytes = 64;
constexpr int DumpedBytesPerLine = 16;

std::string_view Trimmed(std::string_view text)
{
    const auto isBlank = [](unsigned char c) { return c <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void CheckDeclaration(std::string_view document)
{
    if (!document.substr(document.starts_with(Utf8Bom) ? Utf8Bom.size() : 0).starts_with("<?x"))
        throw EUnitListError(
            Format("\"<?\" expected!\r\r%s", HexDump(document, DumpedBytes, true, DumpedBytesPerLine)));
}

class TDocumentReader
{
public:
    TDocumentReader(TUnitList& root, std::string_view document) : root_(root), rest_(Trimmed(document)) {}

    void Read()
    {
        root_.UTF8 = AnsiLowerCase(NextLine()).find("utf-8") != std::string::npos;
        while (!rest_.empty()) {
            const std::string_view line = NextLine();
            if (lineIndex_ == 1 && line.find("<?") != line.npos)
                ReadHeader(line);
            else
                ReadTag(line);
        }
        root_.Unfinished = !open_.empty();
    }

private:
    std::string_view NextLine()
    {
        const auto end = std::ranges::find_if(rest_, [](char c) { return c == '\r' || c == '\n'; });
        const std::string_view line(rest_.begin(), end);
        rest_.remove_prefix(line.size());
        if (!rest_.empty())
            rest_.remove_prefix(rest_.starts_with(LineEnd) ? LineEnd.size() : 1);
        ++lineIndex_;
        return line;
    }

    void ReadHeader(std::string_view line)
    {
        line = Trimmed(line);
        if (const auto blank = line.find(' '); blank != line.npos)
            root_.Params.ParseAttributes(line.substr(blank + 1), root_.UTF8);
    }

    void ReadTag(std::string_view line)
    {
        const std::string_view tag = Trimmed(line);
        if (!tag.starts_with('<'))
            throw EUnitListError(Format(R"("<" expected (%s|%d)!)", line, lineIndex_));
        if (tag.starts_with("</"))
            CloseElement();
        else
            ReadElement(tag.substr(1));
    }

    void ReadElement(std::string_view text)
    {
        if (std::ssize(open_) >= TUnitList::MaxDepth)
            throw EUnitListError(Format("Elements are nested too deeply (%d)!", lineIndex_));
        TUnitList& unit = hasRoot_ ? (open_.empty() ? root_ : *open_.back()).AddChild() : root_;
        hasRoot_ = true;

        const auto blank = text.find(' ');
        std::string_view name = text.substr(0, blank != text.npos ? blank : text.find('>'));
        unit.Properties.ParseAttributes(text.substr(name.size()), root_.UTF8);
        if (name.ends_with('/'))
            name.remove_suffix(1);
        unit.Tag = AnsiLowerCase(name);

        const bool isEmptyElement = text.size() >= 2 && text[text.size() - 2] == '/';
        if (!isEmptyElement)
            open_.push_back(&unit);
    }

    void CloseElement()
    {
        if (open_.empty())
            throw EUnitListError(Format("End tag without a start tag (%d)!", lineIndex_));
        open_.pop_back();
    }

    TUnitList& root_;
    std::string_view rest_;
    int lineIndex_ = -1;
    bool hasRoot_ = false;
    std::vector<TUnitList*> open_;
};

class TDocumentWriter
{
public:
    TDocumentWriter(bool utf8, bool skipExcludedChildren) : utf8_(utf8), skipExcludedChildren_(skipExcludedChildren) {}

    std::string Write(const TUnitList& root)
    {
        if (utf8_)
            text_ += Utf8Bom;
        WriteLine(utf8_ ? R"(<?xml version="1.0" encoding="UTF-8"?>)"
                        : R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
        if (root.Params.Count() > 0)
            WriteTag("?params", root.Params, "?>");
        WriteElement(root);
        return std::move(text_);
    }

private:
    void WriteElement(const TUnitList& unit)
    {
        const std::string name = AnsiLowerCase(unit.Tag);
        const bool isEmpty = unit.Children.empty() || (skipExcludedChildren_ && unit.IsExcluded());
        WriteTag(name, unit.Properties, isEmpty ? "/>" : ">");
        if (isEmpty)
            return;
        for (const auto& child : unit.Children)
            WriteElement(*child);
        WriteLine("</" + name + ">");
    }

    void WriteTag(std::string_view tagName, const TPropertyList& attributes, std::string_view end)
    {
        text_.append("<").append(tagName);
        for (const auto& [name, value] : attributes) {
            const std::string escaped = EscapeXmlText(value);
            text_.append(" ").append(name).append("=\"").append(utf8_ ? XmlValueToUtf8(escaped) : escaped).append("\"");
        }
        WriteLine(end);
    }

    void WriteLine(std::string_view text) { text_.append(text).append(LineEnd); }

    bool utf8_;
    bool skipExcludedChildren_;
    std::string text_;
};

} // namespace

void TUnitList::LoadFromStream(TStream& stream)
{
    LoadFromBytes(stream.ReadToEnd());
}

void TUnitList::LoadFromBytes(std::string_view document)
{
    if (document.empty())
        return;
    CheckDeclaration(document);
    TDocumentReader(*this, document).Read();
}

void TUnitList::SaveToStream(TStream& stream, bool skipExcludedChildren) const
{
    stream.WriteBytes(SaveToBytes(skipExcludedChildren));
}

std::string TUnitList::SaveToBytes(bool skipExcludedChildren) const
{
    return TDocumentWriter(UTF8, skipExcludedChildren).Write(*this);
}
