// The rich-text control that shows and edits grammar pages, instructions, bubbles and word cards. Hidden, it serves
// as a text renderer through PaintTo. It joins a TEditorDocument, its TDisplayList and a painter; it has no undo.
#pragma once

#include "exercises/editor/EditorOptions.h"
#include "exercises/editor/document/Words.h"
#include "platform/gui/Control.h"

#include <QTimer>

#include <memory>

class QScrollBar;
class TDisplayList;
class TStream;
struct TLayoutSettings;

// How much wider the font runs than Arial 8. Tab stops are stored for that font.
double GetFontWidthScale(const TFont& font);

enum class CaretOption : unsigned
{
    AtLineEnd = 0x1, // shown behind the character before the position, even where the line wraps there
    KeepSelection = 0x2,
    SetPreferredX = 0x4, // the column that Up and Down keep to
    CheckSpell = 0x8,
    NoScroll = 0x10
};
using TCaretOptions = TFlags<CaretOption>;

// One token offered for spell checking. The handler may change what is marked, and how.
struct TSpellCheckWord
{
    QString Text;
    int Start = 0;
    int Len = 0;
    bool UnderConstruction = false;
    TColor Color = clRed;
    TSpellCheckStyle Style = scsLine;
};

class TWideEditorControl : public TCustomControl
{
public:
    static constexpr int Unset = -1;

    explicit TWideEditorControl(QWidget* parent = nullptr);
    ~TWideEditorControl() override;

    // The document. Text() has CR LF line ends; positions count in Document().Text(), which has CR alone.
    const TEditorDocument& Document() const { return document_; }
    const TMarkupList& Markups() const { return document_.Markups; }
    int TextLength() const { return document_.Length(); }
    QString Text() const { return ToPlainText(document_.Text()); }
    void SetText(const QString& text);
    void Clear() { LoadFromStream(nullptr); }
    // Replaces the selection if there is one, and leaves the caret. Text beyond the capacity is refused whole.
    TCharRange InsertText(const QString& text, int pos, bool noRelayout = false);
    void InsertChar(char32_t c);
    void DeleteText(int count, int pos);
    TCharAttributes GetCharFormat(int pos) const;
    bool Modified() const { return modified_; }
    void SetModified(bool value);

    // No stream, or an empty one, empties the document. A bad one throws and leaves it as it was.
    void LoadFromStream(TStream* stream, bool readTabs = false);
    void SaveToStream(TStream& stream, int from, int to) const;
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // Caret and selection. SelStart is the fixed end, SelEnd the moving one.
    int CaretPos() const { return caret_; }
    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    TCharRange Selection() const { return TCharRange::Between(selStart_, selEnd_); }
    QString GetSelText() const { return document_.TextOf(Selection()); }
    bool IsSelectionUniform() const;
    void SetCaretPos(int pos, TCaretOptions options = {CaretOption::SetPreferredX, CaretOption::CheckSpell});
    void SetSelection(int anchor, int caret);
    void SetSelStart(int value);
    void SetSelEnd(int value);
    void ResetSelection();
    void SelectAll();
    void SelectNextMarkup();

    // Formats and links.
    void SetSelStyle(FontStyle style, bool include) { SetRangeStyle(selStart_, selEnd_, style, include); }
    void SetRangeStyle(int start, int end, FontStyle style, bool include);
    void SetSelColor(TColor color) { SetRangeColor(selStart_, selEnd_, color); }
    void SetRangeColor(int start, int end, TColor color);
    void SetSelFontSize(int size);
    void EnlargeSelection();
    void UpperCaseSelection();
    void SetSelMarkup(const std::string& tag);
    void SetSelMarkupTag(const std::string& tag);

    // Layout, in document pixels. These work while the control is hidden too.
    const TDisplayList& DisplayList();
    int DocumentHeight();
    TCharInfo GetCharInfo(int pos);
    TTextHit CharIndexAt(int x, int y, THitTest flags = {});
    TCharRange WordRangeAt(int pos) const;
    int GetLineWidth() const;
    // Where the text is shown: inside the border, the margin and the scroll bars.
    TRect TextArea() const;
    void RelayoutAll();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    // Lays the text out `width` wide and paints the lines that meet the area, at their own document positions.
    // Returns the height of the whole text. A hidden control keeps this layout for GetCharInfo.
    int PaintTo(TCanvas& canvas, int left, int top, int width, int height);
    // The same, with the start of the text at the top left corner of the rectangle.
    int PaintTo(TCanvas& canvas, const TRect& rect);

    int OffsetX() const { return offset_.X; }
    int OffsetY() const { return offset_.Y; }
    void ScrollToX(int x);
    void ScrollToY(int y);
    void ScrollCaretIntoView();
    bool ShowsVerticalScrollBar() const;

    void CheckSpellingAll();
    void UpdateAnchorState(bool force = false);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TDisplayOptions DisplayOptions() const { return displayOptions_; }
    void SetDisplayOptions(TDisplayOptions value);
    TFontOptions FontOptions() const { return fontOptions_; }
    void SetFontOptions(TFontOptions value);
    void SetBorderStyle(TBorderStyle value) { SetLayoutProperty(borderStyle_, value); }
    void SetScrollBars(TScrollStyle value) { SetLayoutProperty(scrollBars_, value); }
    void SetScrollBarsAlwaysVisible(bool value) { SetLayoutProperty(scrollBarsAlwaysVisible_, value); }
    void SetNonClientMargin(TNonClientMargin value) { SetLayoutProperty(margin_, value); }
    void SetOutputWidth(int value) { SetLayoutProperty(outputWidth_, value); }
    void SetRightMargin(int value) { SetLayoutProperty(rightMargin_, value); }
    int InternalLeading() const { return internalLeading_; }
    void SetInternalLeading(int value) { SetLayoutProperty(internalLeading_, value); }
    // 0 for none. Set it before loading a text with tab stops.
    void SetFontWidthScale(double value) { SetLayoutProperty(fontWidthScale_, value); }
    void SetHyperlinkColor(TColor value) { SetLayoutProperty(document_.MarkupColor, value); }
    void SetMarkColors(const TMarkColors& value);
    void SetColor(TColor color);
    void SetTransparent(bool value);

    TEditorOptions Options;
    TWantKeys WantKeys = {wkArrowLeftRight, wkArrowUpDown, wkTab, wkReturn};
    int DefaultCodepage = 1252;
    int CaretWidth = 1;
    QCursor HyperlinkCursor = Qt::PointingHandCursor;
    QCursor TextCursor = Qt::IBeamCursor;

    std::function<void()> OnChange;
    std::function<void()> OnModified;
    std::function<void(const TCharAttributes& format, bool mixed)> OnAttributeChange;
    std::function<void(const std::string& tag)> OnMarkupTagChange;
    std::function<void(unsigned id)> OnTargetSelect;
    std::function<void(const QString& target)> OnStringTargetSelect;
    std::function<void()> OnConfirmEvent;
    std::function<bool(TSpellCheckWord& word)> OnSpellCheckWord; // true marks the word
    std::function<void(const QString& word)> OnLookupWordEvent;
    std::function<void(int opening, int closing, int atCaret)> OnAnchorChange;
    std::function<void()> OnAnchorDelete;
    std::function<void()> OnPainted; // may draw on Canvas()
    std::function<void()> OnSetOffsetY;
    std::function<void()> OnMouseLeave;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<bool(QKeyEvent& event)> OnKeyDown; // true keeps the key from the editor

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    virtual void DoChange();
    // Inserts as typing does: not when read-only, and the caret moves behind the text.
    void TypeText(const QString& text);

    void Paint() override;
    void FontChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    template <class T>
    void SetLayoutProperty(T& property, T value)
    {
        if (std::exchange(property, value) != value)
            RequestLayout();
    }
    template <class Handler, class... Arguments>
    static void Notify(const Handler& handler, const Arguments&... arguments)
    {
        if (handler)
            handler(arguments...);
    }

    bool CanSelect() const { return !readOnly_ || Options.Has(eoCanCopyFrom); }
    void DeleteSelection();
    void DeleteAtCaret(TCharRange range);
    bool HasRoomFor(qsizetype length) const;
    void FinishInsertion(TCharRange inserted, bool noRelayout);
    void ChangeFormat(TCharRange range, const std::function<void(TCharAttributes&)>& change);
    void AttributesChanged(TCharRange range);
    void PasteDocument(TEditorDocument pasted);
    void PasteMarkupNumber();

    void UpdateDefaultFormat();
    TLayoutSettings LayoutSettings() const;
    void RequestLayout();
    // `changed` is what the text holds now in place of what was there; delta is the change of its length.
    void RelayoutFrom(TCharRange changed, int delta);
    void RepaintBand(int top, int bottom);
    void PaintWindow(const TRect& area);
    void PaintArea(TCanvas& canvas, const TRect& area, TDisplayOptions options);
    void PaintPreedit(QPainter& painter) const;

    TRect FramedArea() const;
    int HorizontalRange() const;
    bool ChooseScrollBars();
    void UpdateScrollBars();

    void MeasureCaret();
    TRect CaretRect() const;
    void ShowCaret();
    void ReportAttributes(int formatPos, int tagPos);
    void StoreSelection(int anchor, int caret);
    void Select(TCharRange range);

    bool HandleKey(const QKeyEvent& event);
    bool HandleCharacters(const QKeyEvent& event);
    bool HandleEditingKey(int key, bool shift, bool control);
    bool HandleShortcut(int key);
    bool HandleReturn(bool shift, bool control);
    void HandleBackspace();
    bool HandleSpace(bool shift, bool control);
    void HandleDelete(bool shift, bool control);
    bool HandleMovementKey(int key, bool shift, bool control);
    TTextHit MovementTarget(int key, bool shift, bool control);
    void MoveCaret(TTextHit target, bool extend, TCaretOptions options);
    void MoveToField(bool forward);
    TTextHit HitAt(const QMouseEvent& event, THitTest flags = {});
    void StartSelecting(const QMouseEvent& event);
    bool FollowLink(int pos);
    void LookUpWord(int pos);
    void UpdateCursor(const QMouseEvent& event);

    // With a caret, the token that ends there counts as still being typed.
    void CheckSpelling(TCharRange range, std::optional<int> caret = {});
    void RecheckSpellingAround(TCharRange edited, int caret);
    void FinishTypedWord();
    void HighlightAnchorRange(TCharRange range);

    TEditorDocument document_;
    std::unique_ptr<TDisplayList> displayList_;
    bool modified_ = false;
    bool layoutDue_ = true;
    QSize laidOutSize_;
    int updateCount_ = 0;

    int caret_ = 0;
    bool caretAtLineEnd_ = false;
    TRect caretBounds_; // in document pixels
    int preferredX_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    bool selecting_ = false; // the left button is down
    bool mouseInside_ = false;
    bool entered_ = false;
    int nextMarkup_ = 0;
    QTimer blinkTimer_;
    bool caretLit_ = false;
    QString preedit_;
    TCharRange typedWord_;
    TAnchorState anchorState_;

    TPoint offset_;
    int wheelRest_ = 0;
    QScrollBar* verticalBar_;
    QScrollBar* horizontalBar_;

    bool readOnly_ = false;
    TDisplayOptions displayOptions_;
    TFontOptions fontOptions_;
    TBorderStyle borderStyle_ = bsSingle;
    TScrollStyle scrollBars_ = ssNone;
    bool scrollBarsAlwaysVisible_ = false;
    TNonClientMargin margin_;
    int outputWidth_ = Unset;
    int rightMargin_ = Unset;
    int internalLeading_ = 0;
    double fontWidthScale_ = 0;
    TMarkColors markColors_;
    TColor background_ = clWhite;
    bool transparent_ = false;
};
