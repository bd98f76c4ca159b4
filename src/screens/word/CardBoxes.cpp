#include "screens/word/CardBoxes.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Text.h"
#include "screens/word/WordAnswer.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

namespace {

class TEditFrame : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override { Canvas().FrameRect(ClientRect(), GetSchemeColor(SchemeColor::GrammarFrame)); }
};

class TBulletColumn : public TCustomControl
{
public:
    explicit TBulletColumn(TSentenceBox& box) : TCustomControl(box.parentWidget()), box_(box) {}

protected:
    void Paint() override
    {
        constexpr int AboveBaseline = 8;
        TCanvas& canvas = Canvas();
        canvas.Pen.Color = canvas.Brush.Color = GetSchemeColor(SchemeColor::CardBullet);
        for (const int baseline : box_.SentenceLines())
            canvas.Ellipse(TRect::Bounds(0, baseline - AboveBaseline, width(), width()));
    }

private:
    TSentenceBox& box_;
};

bool IsShowOrHide(const QEvent& event)
{
    return event.type() == QEvent::ShowToParent || event.type() == QEvent::HideToParent;
}

} // namespace

TCardBox::TCardBox(QWidget* parent, const TRect& bounds, FontId font, SchemeColor color)
    : TVekWideEditorControl(parent), frame_(new TEditFrame(parent)), color_(GetSchemeColor(color))
{
    frame_->SetBounds(bounds.Inflated(1, 1));
    frame_->stackUnder(this);
    frame_->hide();
    SetBounds(bounds);
    SetFont(GetFont(font));
    SetColor(color_);
    SetHyperlinkColor(GetSchemeColor(SchemeColor::AnswerText));
    SetFontOptions({foUseDefaultFontName, foUseDefaultFontSize, foUseDefaultMarkupColor});
    SetBorderStyle(bsNone);
    SetScrollBars(ssVertical);
    SetKeyboardLanguage(ProjectInterface().GetCourseLanguage());
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void TCardBox::SetMarkedText(const QString& text)
{
    static const QRegularExpression Link(R"(\{([^{}\r\n]+)\})");
    const auto append = [this](QString part) { return InsertText(part.remove(u'\n'), TextLength()); };
    Clear();
    qsizetype position = 0;
    std::vector<TCharRange> links;
    for (const QRegularExpressionMatch& match : Link.globalMatch(text)) {
        append(text.mid(position, match.capturedStart() - position));
        links.push_back(append(match.captured(1)));
        position = match.capturedEnd();
    }
    append(text.mid(position));
    for (const TCharRange link : links) {
        SetSelection(link.Start, link.End);
        SetSelMarkup(WideToAnsi(Document().TextOf(link)));
    }
    SetCaretPos(0);
}

QString TCardBox::MarkLinks() const
{
    QString text = Document().Text();
    int inserted = 0;
    for (const TMarkupEntry& link : Markups()) {
        text.insert(link.Start + inserted++, u'{');
        text.insert(link.End + inserted++, u'}');
    }
    return ToPlainText(text);
}

void TCardBox::KeepEditFrame()
{
    keepsFrame_ = true;
    UpdateFrame();
}

bool TCardBox::event(QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        SetEditing(!ReadOnly() && !(Settings().VT && Settings().KellithStyle));
    else if (event->type() == QEvent::FocusOut)
        SetEditing(false);
    else if (IsShowOrHide(*event))
        UpdateFrame();
    return TVekWideEditorControl::event(event);
}

void TCardBox::SetEditing(bool editing)
{
    editing_ = editing;
    SetDisplayOptions(editing ? TDisplayOptions(doShowSpell) : TDisplayOptions());
    SetColor(editing ? clWhite : color_);
    UpdateFrame();
}

void TCardBox::UpdateFrame()
{
    frame_->setVisible(!isHidden() && !ReadOnly() && (editing_ || keepsFrame_));
}

TWordBox::TWordBox(QWidget* parent, const TRect& bounds) : TCardBox(parent, bounds, FontId::CardWord)
{
    Options.Include(eoConfirmEdit);
}

void TWordBox::DoChange()
{
    if (coloring_)
        return;
    const QScopedValueRollback guard(coloring_, true);
    const TCharRange article = FindLeadingArticle(Document().Text(), DictionaryInterface().DictionaryLanguage());
    SetRangeColor(0, TextLength(), Font().Color);
    SetRangeColor(article.Start, article.End, GetSchemeColor(SchemeColor::ExamText));
    TCardBox::DoChange();
}

void TWordBox::StrikeOut()
{
    const QScopedValueRollback guard(coloring_, true);
    SetRangeColor(0, TextLength(), clRed);
    SetRangeStyle(0, TextLength(), FontStyle::StrikeOut, true);
}

TSentenceBox::TSentenceBox(QWidget* parent, const TRect& bounds, const TRect& bulletBounds)
    : TCardBox(parent, bounds, FontId::CardText, SchemeColor::CardSentenceFill), bullets_(new TBulletColumn(*this))
{
    bullets_->SetBounds(bulletBounds);
    bullets_->hide();
    OnChange = OnSetOffsetY = [this] { bullets_->Invalidate(); };
}

std::vector<int> TSentenceBox::SentenceLines()
{
    std::vector<int> lines;
    int position = 0;
    for (const QString& sentence : Document().Text().split(ParagraphEndChar)) {
        if (!sentence.isEmpty())
            lines.push_back(TextArea().Top + GetCharInfo(position).Baseline - OffsetY());
        position += int(sentence.size()) + 1;
    }
    return lines;
}

bool TSentenceBox::event(QEvent* event)
{
    if (IsShowOrHide(*event))
        bullets_->setHidden(isHidden());
    return TCardBox::event(event);
}
