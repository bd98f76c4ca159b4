#include "exercises/editor/document/EditorDocument.h"

#include "base/CharClasses.h"
#include "platform/core/Text.h"

namespace {

constexpr std::string_view PhoneticName = "IPA";
constexpr std::string_view PhoneticFace = "DejaVu Sans";
constexpr int PhoneticSize = 10;

} // namespace

QString TEditorDocument::TextOf(TCharRange range) const
{
    range = Clipped(range);
    return text_.mid(range.Start, std::max(0, range.Length()));
}

void TEditorDocument::Clear()
{
    TEditorDocument empty;
    empty.DefaultFormat = DefaultFormat;
    empty.MarkupColor = MarkupColor;
    *this = std::move(empty);
}

TCharRange TEditorDocument::InsertText(QStringView text, int pos)
{
    pos = std::clamp(pos, 0, Length());
    if (const qsizetype terminator = text.indexOf(QChar()); terminator >= 0)
        text.truncate(terminator);
    if (text.size() > Capacity - Length())
        return {pos, pos};
    const TCharRange inserted{pos, pos + int(text.size())};
    text_.insert(pos, text);
    AdjustLists(inserted, EditMode::InsertExtending, EditMode::InsertOutside);
    return inserted;
}

TCharRange TEditorDocument::InsertDocument(const TEditorDocument& other, int pos)
{
    const TCharRange inserted = InsertText(other.text_, pos);
    if (inserted.IsEmpty())
        return inserted;
    Formats.Reset(inserted);
    Formats.AddShifted(other.Formats, inserted.Start);
    Formats.Normalize();
    Markups.AddShifted(other.Markups, inserted.Start);
    Anchors.AddShifted(other.Anchors, inserted.Start);
    return inserted;
}

TCharRange TEditorDocument::Append(QStringView text, const TCharAttributes& format, const std::string& tag)
{
    const TCharRange inserted = InsertText(text, Length());
    ChangeFormat(inserted, [&](TCharAttributes& value) { value = format; });
    if (!tag.empty())
        Markups.AddSorted(inserted, tag);
    return inserted;
}

void TEditorDocument::DeleteText(TCharRange range)
{
    range = Clipped(range);
    if (range.IsEmpty())
        return;
    text_.remove(range.Start, range.Length());
    AdjustLists(range, EditMode::Delete, EditMode::Delete);
}

void TEditorDocument::RemoveLineBreaks()
{
    for (int pos = Length() - 1; pos >= 0; --pos)
        if (IsLineBreakChar(At(pos)))
            DeleteText({pos, pos + 1});
}

void TEditorDocument::UpperCase(TCharRange range)
{
    range = Clipped(range);
    for (int pos = range.Start; pos < range.End; ++pos)
        text_[pos] = WideUpperCase(At(pos));
}

void TEditorDocument::ChangeFormat(TCharRange range, const std::function<void(TCharAttributes&)>& change)
{
    Formats.ApplyAttribute(Clipped(range), change);
    Formats.Normalize();
    Formats.DeleteIf(
        [&](const TFormatEntry& entry) { return entry.Value == DefaultFormat || entry.Value == TCharAttributes{}; });
}

void TEditorDocument::ResetAttributes(TCharRange range)
{
    Formats.Reset(range);
    Markups.Reset(range);
}

void TEditorDocument::DropStrayAnchors()
{
    for (const TAnchorEntry& entry : std::exchange(Anchors, {}))
        if (entry.Value.StandsFor(At(entry.Start)))
            Anchors.AddSorted({entry.Start, entry.Start + 1}, entry.Value);
}

TCharAttributes TEditorDocument::GetFormatAt(int pos) const
{
    const TFormatEntry* entry = Formats.FindAt(pos);
    if (!entry)
        return DefaultFormat;
    TCharAttributes format = entry->Value;
    if (format.Name == PhoneticName || format.Style.Has(PhoneticStyle))
        return {std::string(PhoneticFace), format.Style | PhoneticStyle, format.Color, PhoneticSize};
    if (format.Name.empty())
        format.Name = DefaultFormat.Name;
    if (format.Size == 0)
        format.Size = DefaultFormat.Size;
    return format;
}

TCharAttributes TEditorDocument::GetCharFormat(int pos, bool markupColorOnly) const
{
    const bool isLink = Markups.FindAt(pos);
    TCharAttributes format = isLink && !markupColorOnly ? DefaultFormat : GetFormatAt(pos);
    if (isLink)
        format.Color = MarkupColor;
    else if (const auto* overlay = Overlay.FindAt(pos))
        format.Color = overlay->Value;
    return format;
}

int TEditorDocument::NextFormatBoundary(int pos) const
{
    const int end = Length();
    return std::min({Formats.NextBoundary(pos, end), Markups.NextBoundary(pos, end), Overlay.NextBoundary(pos, end)});
}

std::string TEditorDocument::MarkupTagAt(int pos) const
{
    const TMarkupEntry* entry = Markups.FindAt(pos);
    return entry ? entry->Value : std::string();
}

MarkupPart TEditorDocument::RangePart(int pos) const
{
    const TMarkupEntry* entry = Markups.FindAt(pos);
    if (!entry)
        return MarkupPart::None;
    if (entry->Length() == 1)
        return MarkupPart::Only;
    if (pos == entry->Start)
        return MarkupPart::First;
    return pos == entry->End - 1 ? MarkupPart::Last : MarkupPart::Middle;
}

void TEditorDocument::AdjustLists(TCharRange range, EditMode growing, EditMode others)
{
    Formats.AdjustForEdit(range.Length(), range.Start, growing);
    Overlay.AdjustForEdit(range.Length(), range.Start, growing);
    SpellMarks.AdjustForEdit(range.Length(), range.Start, growing);
    Markups.AdjustForEdit(range.Length(), range.Start, others);
    Anchors.AdjustForEdit(range.Length(), range.Start, others);
}

QString ToPlainText(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool isLoneReturn = text[i] == ParagraphEndChar && (i + 1 == text.size() || text[i + 1] != u'\n');
        if (isLoneReturn || text[i] == NewLineChar)
            plain += u"\r\n";
        else
            plain += text[i];
    }
    return plain;
}
