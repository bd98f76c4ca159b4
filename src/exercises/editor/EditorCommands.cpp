// What changes the editor's document: edits, formats, streams and the clipboard.
#include "exercises/editor/EditorW2.h"

#include "base/CharClasses.h"
#include "exercises/editor/document/EditorStream.h"
#include "platform/core/Numbers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString ClipboardFormat = QStringLiteral("Brightfold Text");
constexpr int EnlargementPoints = 4;

bool ClipboardHasDocument()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(ClipboardFormat);
}

TEditorDocument ReadClipboardStream(int codepage)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    TMemoryStream stream(data ? data->data(ClipboardFormat).toStdString() : std::string());
    return stream.Size() == 0 ? TEditorDocument() : ReadEditorStream(stream, false, codepage).Document;
}

} // namespace

void TWideEditorControl::SetModified(bool value)
{
    if (std::exchange(modified_, value) != value)
        Notify(OnModified);
}

void TWideEditorControl::DoChange()
{
    Notify(OnChange);
}

TCharAttributes TWideEditorControl::GetCharFormat(int pos) const
{
    return document_.GetCharFormat(pos, fontOptions_.Has(foUseDefaultMarkupColor));
}

TCharRange TWideEditorControl::WordRangeAt(int pos) const
{
    return ::WordRangeAt(document_, pos, Options.Has(eoAllowTypographicalQuote));
}

void TWideEditorControl::SetText(const QString& text)
{
    const QString stored = QString(text).remove(u'\n').left(TEditorDocument::Capacity);
    if (stored == document_.Text())
        return;
    Clear();
    InsertText(stored, 0);
    SetCaretPos(0);
}

// In place of the selection.
bool TWideEditorControl::HasRoomFor(qsizetype length) const
{
    return TextLength() - Selection().Length() + length <= TEditorDocument::Capacity;
}

TCharRange TWideEditorControl::InsertText(const QString& text, int pos, bool noRelayout)
{
    if (!HasRoomFor(text.size()))
        return {pos, pos};
    SetModified(true);
    if (!Selection().IsEmpty()) {
        pos = Selection().Start;
        DeleteSelection();
    }
    const TCharRange inserted = document_.InsertText(text, pos);
    FinishInsertion(inserted, noRelayout);
    return inserted;
}

void TWideEditorControl::FinishInsertion(TCharRange inserted, bool noRelayout)
{
    if (noRelayout) {
        layoutDue_ = true;
        Invalidate();
    } else {
        RelayoutFrom(inserted, inserted.Length());
    }
    RecheckSpellingAround(inserted, caret_ + inserted.Length());
    DoChange();
}

void TWideEditorControl::InsertChar(char32_t c)
{
    TypeText(QString::fromUcs4(&c, 1));
}

void TWideEditorControl::TypeText(const QString& text)
{
    if (readOnly_ || text.isEmpty() || !HasRoomFor(text.size()))
        return;
    selecting_ = false;
    SetCaretPos(InsertText(text, caret_).End, CaretOption::SetPreferredX);
}

void TWideEditorControl::DeleteText(int count, int pos)
{
    SetModified(true);
    pos = std::clamp(pos, 0, TextLength());
    count = std::clamp(count, 0, TextLength() - pos);
    const bool deletesAnchor = std::ranges::any_of(document_.TextOf({pos, pos + count}), IsAnchorChar);
    document_.DeleteText({pos, pos + count});
    for (int* position : {&caret_, &selStart_, &selEnd_})
        if (*position > pos)
            *position = std::max(pos, *position - count);
    caretAtLineEnd_ = false;

    RelayoutFrom({pos, pos}, -count);
    RecheckSpellingAround({pos, pos}, caret_);
    DoChange();
    if (deletesAnchor)
        Notify(OnAnchorDelete);
}

void TWideEditorControl::DeleteSelection()
{
    if (!Selection().IsEmpty())
        DeleteAtCaret(Selection());
}

void TWideEditorControl::DeleteAtCaret(TCharRange range)
{
    DeleteText(range.Length(), range.Start);
    SetCaretPos(range.Start, CaretOption::SetPreferredX);
}

void TWideEditorControl::AttributesChanged(TCharRange range)
{
    RelayoutFrom(document_.Clipped(range), 0);
    SetModified(true);
    ReportAttributes(Selection().Start, selStart_);
}

void TWideEditorControl::ChangeFormat(TCharRange range, const std::function<void(TCharAttributes&)>& change)
{
    document_.ChangeFormat(range, change);
    AttributesChanged(range);
}

void TWideEditorControl::SetRangeStyle(int start, int end, FontStyle style, bool include)
{
    ChangeFormat(TCharRange::Between(start, end), [&](TCharAttributes& format) { format.Style.Set(style, include); });
}

void TWideEditorControl::SetRangeColor(int start, int end, TColor color)
{
    ChangeFormat(TCharRange::Between(start, end), [&](TCharAttributes& format) { format.Color = color; });
}

void TWideEditorControl::SetSelFontSize(int size)
{
    ChangeFormat(Selection(), [&](TCharAttributes& format) { format.Size = size; });
}

void TWideEditorControl::EnlargeSelection()
{
    SetSelFontSize(document_.DefaultFormat.Size + EnlargementPoints);
}

void TWideEditorControl::UpperCaseSelection()
{
    document_.UpperCase(Selection());
    AttributesChanged(Selection());
}

void TWideEditorControl::SetSelMarkup(const std::string& tag)
{
    document_.Markups.AddSorted(Selection(), tag);
    AttributesChanged(Selection());
}

void TWideEditorControl::SetSelMarkupTag(const std::string& tag)
{
    document_.Markups.SetValueAt(Selection().Start, tag);
    SetModified(true);
}

void TWideEditorControl::LoadFromStream(TStream* stream, bool readTabs)
{
    TStoredDocument stored;
    if (stream && stream->Size() > 0)
        stored = ReadEditorStream(*stream, readTabs, DefaultCodepage);
    if (fontWidthScale_ != 0)
        for (int& tab : stored.Document.Tabs)
            tab = Round(tab * fontWidthScale_);
    if (stream && stream->Size() > 0 && !readTabs)
        stored.Document.Tabs = document_.Tabs;

    stored.Document.DefaultFormat = document_.DefaultFormat;
    stored.Document.MarkupColor = document_.MarkupColor;
    document_ = std::move(stored.Document);
    modified_ = selecting_ = caretAtLineEnd_ = false;
    caret_ = selStart_ = selEnd_ = 0;
    typedWord_ = {};
    layoutDue_ = true;

    CheckSpellingAll();
    RequestLayout();
    ScrollToX(0);
    ScrollToY(0);
    SetCaretPos(Options.Has(eoIgnoreSelection) ? 0 : stored.Selection.SelEnd);
}

void TWideEditorControl::SaveToStream(TStream& stream, int from, int to) const
{
    stream.WriteBytes(EncodeEditorStream(document_, {from, to},
                                         {Options.Has(eoUseAnsi), DefaultCodepage, {caret_, selStart_, selEnd_}}));
}

void TWideEditorControl::CopyToClipboard()
{
    if (Selection().IsEmpty())
        return;
    TMemoryStream stream;
    SaveToStream(stream, selStart_, selEnd_);
    auto data = std::make_unique<QMimeData>();
    data->setData(ClipboardFormat, QByteArray::fromStdString(stream.Bytes()));
    data->setText(ToPlainText(GetSelText()));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TWideEditorControl::CutToClipboard()
{
    CopyToClipboard();
    SetModified(true);
    DoChange();
    DeleteSelection();
}

void TWideEditorControl::PasteFromClipboard()
{
    if (ClipboardHasDocument() && !Options.Has(eoPlainEdit))
        return PasteDocument(ReadClipboardStream(DefaultCodepage));

    // Other programs end their lines with a line feed alone.
    QString text = QGuiApplication::clipboard()->text().replace("\r\n", "\r").replace(u'\n', ParagraphEndChar);
    if (Options.Has(eoSingleLine))
        text.removeIf(IsLineBreakChar);
    if (!text.isEmpty() && HasRoomFor(text.size()))
        SetCaretPos(InsertText(text, caret_).End);
}

void TWideEditorControl::PasteDocument(TEditorDocument pasted)
{
    if (Options.Has(eoSingleLine))
        pasted.RemoveLineBreaks();
    if (pasted.Length() == 0 || !HasRoomFor(pasted.Length()))
        return;
    SetModified(true);
    DeleteSelection();
    const TCharRange inserted = document_.InsertDocument(pasted, caret_);
    FinishInsertion(inserted, false);
    SetCaretPos(inserted.End);
}

// Links the selection to the first numbered target of the text on the clipboard.
void TWideEditorControl::PasteMarkupNumber()
{
    if (Selection().IsEmpty() || !ClipboardHasDocument())
        return;
    const TEditorDocument copied = ReadClipboardStream(DefaultCodepage);
    const auto link = std::ranges::find_if(
        copied.Markups, [](const TMarkupEntry& entry) { return AnsiTryStrToInt(entry.Value).value_or(0) != 0; });
    if (link == copied.Markups.end())
        return;
    SetSelMarkup(link->Value);
    SetSelMarkupTag(link->Value);
}
