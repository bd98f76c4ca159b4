// A formatted text: one flat UTF-16 text, and range lists over it for formats, links, anchors and spelling marks.
// It needs no display. Positions count code units; those outside the text are clamped.
#pragma once

#include "exercises/editor/document/EditorTypes.h"

#include <QString>

#include <functional>

enum class MarkupPart
{
    None,
    First,
    Middle,
    Last,
    Only
};

class TEditorDocument
{
public:
    static constexpr int Capacity = 327'680;

    const QString& Text() const { return text_; }
    int Length() const { return int(text_.size()); }
    // The null character outside the text.
    QChar At(int pos) const { return pos >= 0 && pos < Length() ? text_[pos] : QChar(); }
    QString TextOf(TCharRange range) const;
    TCharRange Clipped(TCharRange range) const { return range.ClippedTo({0, Length()}); }

    // Empties the text and all lists.
    void Clear();
    // The text ends at its first null character. Returns what was inserted: nothing when it would exceed the capacity.
    TCharRange InsertText(QStringView text, int pos);
    // Inserts the text of the other document with its own formats, links and anchors.
    TCharRange InsertDocument(const TEditorDocument& other, int pos);
    TCharRange Append(QStringView text, const TCharAttributes& format = {}, const std::string& tag = {});
    void DeleteText(TCharRange range);
    void RemoveLineBreaks();
    void UpperCase(TCharRange range);

    void ChangeFormat(TCharRange range, const std::function<void(TCharAttributes&)>& change);
    // Removes formats and links.
    void ResetAttributes(TCharRange range);
    // Drops the entries that do not stand on their anchor character.
    void DropStrayAnchors();

    // The stored format, completed from the default format.
    TCharAttributes GetFormatAt(int pos) const;
    // The format that is shown. A link takes the whole markup format, or only its colour.
    TCharAttributes GetCharFormat(int pos, bool markupColorOnly) const;
    // Where the shown format may change next.
    int NextFormatBoundary(int pos) const;
    std::string MarkupTagAt(int pos) const;
    MarkupPart RangePart(int pos) const;

    TFormatList Formats;
    TMarkupList Markups;
    TAnchorList Anchors;
    TSpellCheckList SpellMarks;
    TRangeList<TColor> Overlay; // colours that hide those of the formats
    TTabList Tabs;

    TCharAttributes DefaultFormat;
    TColor MarkupColor = clBlue;

private:
    void AdjustLists(TCharRange range, EditMode growing, EditMode others);

    QString text_;
};

// Writes every paragraph end and line break as CR LF.
QString ToPlainText(const QString& text);
