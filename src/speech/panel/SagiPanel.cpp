#include "speech/panel/SagiPanel.h"

#include "base/BFMisc.h"
#include "base/CharClasses.h"
#include "base/DebugIF.h"
#include "base/images/Cursors.h"
#include "base/images/ImageMod.h"
#include "base/images/SchemeColoring.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "media/players/SndPlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/gui/Form.h"
#include "speech/panel/SagiPanelLook.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int SpeakerSize = 14;
constexpr int SpeakerGap = 8;
constexpr int AnimationFrameMs = 20;
constexpr int MarkupStepMs = 80;
constexpr int MarkupSteps = 10;
constexpr int PromptDelayMs = 1000;
constexpr int PoorBelow = 50;
constexpr int GoodFrom = 80;
// Without the rating pictures the rating still takes their place.
constexpr TSize RatingSize{28, 28};
constexpr char MarkupSoundName[] = "MARKUP.WAV";
constexpr char SpeakerIconName[] = "SPEAKER14.PNG";
// What is left of a word that is looked up or said: no marks around it.
constexpr TCharSet SayableChars = LettersAndDigits + "'-";

} // namespace

using namespace sagi_panel;

int TWordItem::StackTop(int barScale) const
{
    return Marks.empty() ? 0 : Marks.back().Offset + Scaled(Marks.back().Percent, barScale);
}

void TWordItemList::Build(const QString& text, const TCanvas& canvas, int barScale)
{
    items_.clear();
    const int lineHeight = canvas.TextExtent("A").Height;
    for (const TPlacedWord& token :
         WideSplitWordsWithPos(text, [&](const QString& part) { return canvas.TextWidth(part); })) {
        items_.push_back({.Text = token.Text,
                          .Bounds = {token.X, 0, token.X + token.Width, lineHeight},
                          .BarTop = InitialBarTop(barScale),
                          .IsWord = WideHasAlphaNum(token.Text)});
    }
}

int TWordItemList::RealWordCount() const
{
    return int(std::ranges::count_if(items_, &TWordItem::IsWord));
}

void TWordItemList::AddMark(int index, int percent, int attempt, bool countAttempt, int barScale)
{
    TWordItem& item = items_.at(index);
    int offset = 0;
    if (!item.Marks.empty()) {
        const TScoreMark& previous = item.Marks.back();
        offset = previous.Offset + BarHeight(previous.Percent, barScale);
    }
    item.Marks.push_back({percent, offset, attempt});
    if (countAttempt)
        ++item.Attempts;
}

void TWordItemList::ResetMarks(int index, int barScale)
{
    for (int i = 0; i < Count(); ++i) {
        if (index >= 0 && i != index)
            continue;
        TWordItem& item = items_[i];
        item.Marks.clear();
        item.BarTop = InitialBarTop(barScale);
        item.Attempts = 0;
        item.Done = false;
    }
}

void TWordItemList::ClearDone()
{
    for (TWordItem& item : items_) {
        item.Done = false;
        item.Attempts = 0;
    }
}

bool TWordItemList::IsDone(int index) const
{
    const TWordItem& item = items_.at(index);
    return !item.IsWord || item.Done || item.Attempts >= MaxAttempts;
}

int TWordItemList::PickWord() const
{
    std::vector<int> open;
    for (int i = 0; i < Count(); ++i) {
        if (!IsDone(i))
            open.push_back(i);
    }
    return open.empty() ? -1 : open[Random(int(open.size()))];
}

TSagiPanel::TSagiPanel(QWidget* parent) : TCustomControl(parent)
{
    SetColor(GetSchemeColor(SchemeColor::RecognitionPanel));
    LetThroughWhileEmpty();
    setMouseTracking(true);
    try {
        speakerIcon_ = ImageModule().GetBitmap(SpeakerIconName, true);
        if (Settings().FaceLiftStyle)
            ShiftBitmapHls(speakerIcon_, GetSchemeTint(SchemeTint::Symbol));
        markupSound_ = std::string(ImageModule().Collection.GetFileBytes(MarkupSoundName));
    } catch (const std::exception& error) {
        // Without its picture the speaker is a square, and without its sound the prompt is silent.
        TracePoint(std::string("Recognition panel without its speaker: ") + error.what());
    }

    animationTimer_.setInterval(AnimationFrameMs);
    animationTimer_.callOnTimeout([this] { AnimationStep(); });
    pauseTimer_.setSingleShot(true);
    pauseTimer_.callOnTimeout([this] { AfterPause(); });
    markupTimer_.setInterval(MarkupStepMs);
    markupTimer_.callOnTimeout([this] {
        markupStep_ += markupDirection_;
        if (markupStep_ >= MarkupSteps || markupStep_ <= 0)
            markupDirection_ = -markupDirection_;
        Invalidate();
    });
    promptTimer_.setSingleShot(true);
    promptTimer_.setInterval(PromptDelayMs);
}

TSagiPanel::~TSagiPanel() = default;

int TSagiPanel::BarScale() const
{
    return Metric(altLayout_ ? LayoutMetric::RecognitionAltBarScale : LayoutMetric::RecognitionBarScale);
}

int TSagiPanel::LineHeight() const
{
    return Metric(altLayout_ ? LayoutMetric::RecognitionAltLineHeight : LayoutMetric::RecognitionLineHeight);
}

int TSagiPanel::TextLeft() const
{
    return textMargins_.Left + Metric(LayoutMetric::RecognitionTextLeft);
}

int TSagiPanel::TextBottom() const
{
    return height() - Metric(LayoutMetric::RecognitionTextBottom) - textMargins_.Bottom;
}

// The bars stand where the text line does, behind its words, so that the height above the line's foot is theirs: a
// short panel still has room for a whole bar.
int TSagiPanel::StackBase() const
{
    return TextBottom();
}

int TSagiPanel::FreeHeightPercent() const
{
    int highest = 0;
    for (int i = 0; i < words_.Count(); ++i)
        highest = std::max(highest, words_[i].StackTop(BarScale()));
    return (StackBase() - textMargins_.Top - highest) * 100 / std::max(BarScale(), 1);
}

void TSagiPanel::SetUpFont(TCanvas& canvas) const
{
    canvas.Font = GetFont(FontId::ExerciseText);
}

void TSagiPanel::SetText(const QString& text)
{
    if (text == text_)
        return;
    if (text.isEmpty()) {
        Clear();
        return;
    }
    QString shown = text;
    markerChar_ = {};
    if (const qsizetype tilde = shown.indexOf(u'~'); tilde >= 0) {
        if (tilde + 1 < shown.size())
            markerChar_ = shown[tilde + 1];
        shown.truncate(tilde);
    }
    text_ = WideTrimTrailingSpaces(shown);
    TCanvas& canvas = Canvas();
    SetUpFont(canvas);
    selected_ = sentenceScore_ = bestScore_ = -1;
    goodCount_ = 0;
    history_.clear();
    finished_ = filledByAttempt_ = false;
    Settled = false;
    StopAttemptTimers();
    words_.Build(text_, canvas, BarScale());
    LetThroughWhileEmpty();
    Layout();
    Invalidate();
}

void TSagiPanel::Clear()
{
    words_.Clear();
    LetThroughWhileEmpty();
    text_.clear();
    selected_ = -1;
    markerChar_ = {};
    StartMarkup(false);
    StopAttemptTimers();
    ResetScores();
    finished_ = filledByAttempt_ = false;
    Settled = false;
    Invalidate();
}

void TSagiPanel::ResetScores()
{
    sentenceScore_ = bestScore_ = -1;
    goodCount_ = 0;
    history_.clear();
}

void TSagiPanel::ClearResults()
{
    StopAttemptTimers();
    words_.ResetMarks(-1, BarScale());
    selected_ = -1;
    ResetScores();
    finished_ = filledByAttempt_ = false;
    StartMarkup(true);
    Invalidate();
}

void TSagiPanel::SetTextAreaWidth(int width)
{
    minTextWidth_ = width;
    Layout();
    Invalidate();
}

int TSagiPanel::MeasureText(const QString& text)
{
    TCanvas& canvas = Canvas();
    SetUpFont(canvas);
    TWordItemList words;
    words.Build(WideTrimTrailingSpaces(text.left(text.indexOf(u'~'))), canvas, BarScale());
    const int textWidth = words.Count() ? words[words.Count() - 1].Bounds.Right : 0;
    return TextLeft() + textWidth + TextEndGap + textMargins_.Right;
}

void TSagiPanel::SetAltLayout(bool alternative)
{
    if (std::exchange(altLayout_, alternative) == alternative)
        return;
    TCanvas& canvas = Canvas();
    SetUpFont(canvas);
    words_.Build(text_, canvas, BarScale());
    Layout();
    Invalidate();
}

void TSagiPanel::SetTextMargins(const TRect& margins)
{
    textMargins_ = margins;
    Layout();
    Invalidate();
}

void TSagiPanel::Layout()
{
    rightMargin_ = 0;
    if (minTextWidth_ > 0) {
        const int lastRight = words_.Count() ? words_[words_.Count() - 1].Bounds.Right : 0;
        rightMargin_ = std::max(width() - TextLeft() - std::max(lastRight + TextEndGap, minTextWidth_), 0);
    }
}

void TSagiPanel::resizeEvent(QResizeEvent* event)
{
    TCustomControl::resizeEvent(event);
    Layout();
    Invalidate();
}

TRect TSagiPanel::WordRect(int index) const
{
    const TRect& bounds = words_[index].Bounds;
    const int top = TextBottom() - LineHeight();
    return {TextLeft() + bounds.Left, top, TextLeft() + bounds.Right, top + LineHeight()};
}

TRect TSagiPanel::MarkupRect() const
{
    if (words_.Count() == 0)
        return {};
    const int top = TextBottom() + BarGap;
    const int height = Metric(LayoutMetric::RecognitionMarkupHeight);
    if (selected_ >= 0)
        return {WordRect(selected_).Left, top, WordRect(selected_).Right, top + height};
    return {WordRect(0).Left, top, WordRect(words_.Count() - 1).Right, top + height};
}

TRect TSagiPanel::SpeakerRect() const
{
    const int top = TextBottom() - LineHeight() + (LineHeight() - SpeakerSize) / 2;
    return TRect::Bounds(TextLeft() - SpeakerGap - SpeakerSize, top, SpeakerSize, SpeakerSize);
}

TRect TSagiPanel::RatingRect() const
{
    const TBitmap& image = PronTrainBitmap(RatingImage::Hollow);
    const TSize size = image.IsEmpty() ? RatingSize : image.Size();
    const TRect speaker = SpeakerRect();
    const int above = speaker.Top - size.Height - BarGap * 2;
    if (above >= textMargins_.Top)
        return TRect::Bounds(std::max(textMargins_.Left, speaker.Right - size.Width), above, size.Width, size.Height);
    // A panel too short for the image above the speaker has it beside the speaker, on the speaker's line.
    const int top = std::clamp(speaker.Center().Y - size.Height / 2, 0, std::max(height() - size.Height, 0));
    return TRect::Bounds(std::max(speaker.Left - BarGap * 2 - size.Width, 0), top, size.Width, size.Height);
}

int TSagiPanel::ShownScore() const
{
    return RepeatMode ? bestScore_ : sentenceScore_;
}

int TSagiPanel::RealWordIndex(int n) const
{
    for (int i = 0, seen = 0; i < words_.Count(); ++i) {
        if (words_[i].IsWord && seen++ == n)
            return i;
    }
    return -1;
}

TColor TSagiPanel::GetConfidenceColor(int percent) const
{
    if (OnGetColor)
        return OnGetColor(percent);
    return GetSchemeColor(percent < PoorBelow  ? SchemeColor::ScorePoor
                          : percent < GoodFrom ? SchemeColor::ScoreFair
                                               : SchemeColor::ScoreGood);
}

void TSagiPanel::SelectWord(int index)
{
    if (words_.Count() <= 1 || index == selected_ || index >= words_.Count())
        return;
    if (index >= 0 && !words_[index].IsWord)
        return;
    selected_ = std::max(index, -1);
    Settled = false;
    Invalidate();
    if (markupTimer_.isActive())
        StartMarkup(true);
    if (OnWordSelected)
        OnWordSelected();
}

void TSagiPanel::PostSelectionRequest(PanelRequest request)
{
    pendingRequest_ = request;
    PostMessage(this, AppMessage::SelectionRequest);
}

void TSagiPanel::PostWordNotify()
{
    PostMessage(this, AppMessage::WordNotify);
}

void TSagiPanel::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::SelectionRequest:
        switch (std::exchange(pendingRequest_, PanelRequest::None)) {
        case PanelRequest::ClearSelection:
            SelectWord(-1);
            break;
        case PanelRequest::NextWord:
            ChooseNextWord();
            break;
        case PanelRequest::None:
            break;
        }
        break;
    case AppMessage::WordNotify:
        NotifyWord();
        break;
    default:
        break;
    }
}

QString TSagiPanel::WordToSay() const
{
    QString word;
    if (selected_ >= 0)
        word = words_[selected_].Text;
    else if (words_.Count() == 1 && markerChar_.isNull())
        word = words_[0].Text;
    WideKeepCharsInSet(word, SayableChars);
    return word;
}

void TSagiPanel::NotifyWord()
{
    if (!OnWordEvent)
        return;
    promptTimer_.disconnect();
    promptTimer_.callOnTimeout([this] { PlayMarkup(); });
    OnWordEvent(PanelWordEvent::Speaker, WordToSay(), [this] { promptTimer_.start(); });
}

void TSagiPanel::StartMarkup(bool active)
{
    markupTimer_.stop();
    markupStep_ = 0;
    markupDirection_ = 1;
    if (active && !finished_ && isVisible() && MarkupEnabled && words_.Count() > 0)
        markupTimer_.start();
    Invalidate();
}

void TSagiPanel::PlayMarkup()
{
    // The prompt invites the learner to speak. One who already speaks needs none, and its sound would take the card
    // from the recognizer mid-sentence.
    if (!PlayMarkupSound || finished_ || markupSound_.empty() || (IsSpeechUnderWay && IsSpeechUnderWay()))
        return;
    TMemoryStream sound(markupSound_);
    PlayWaveStream(sound, true);
}

void TSagiPanel::showEvent(QShowEvent* event)
{
    TCustomControl::showEvent(event);
    Invalidate();
}

void TSagiPanel::hideEvent(QHideEvent* event)
{
    markupTimer_.stop();
    TCustomControl::hideEvent(event);
}

int TSagiPanel::WordAt(TPoint point) const
{
    for (int i = 0; i < words_.Count(); ++i) {
        if (WordRect(i).Contains(point))
            return i;
    }
    return -1;
}

void TSagiPanel::mouseMoveEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->position().toPoint());
    if (SpeakerRect().Contains(point) || (ShownScore() >= 0 && RatingRect().Contains(point)))
        setCursor(GetProgramCursor(ProgramCursor::Speaker));
    else if (!RepeatMode && WordAt(point) >= 0)
        setCursor(GetProgramCursor(ProgramCursor::Hand));
    else
        unsetCursor();
}

void TSagiPanel::mousePressEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->position().toPoint());
    if (SpeakerRect().Contains(point) || (ShownScore() >= 0 && RatingRect().Contains(point))) {
        if (OnWordEvent) {
            const auto kind = SpeakerRect().Contains(point) ? PanelWordEvent::Speaker : PanelWordEvent::Rating;
            OnWordEvent(kind, WordToSay(), nullptr);
        }
        return;
    }
    const int word = WordAt(point);
    if (word < 0)
        return;
    if (!RepeatMode) {
        if (event->button() == Qt::LeftButton)
            SelectWord(selected_ >= 0 ? -1 : word);
        return;
    }
    if (event->button() == Qt::RightButton) {
        const TRect rect = WordRect(word);
        const TPoint topLeft = ClientToScreen(rect.TopLeft());
        SendMessage(FindParentForm(this), AppMessage::LookUpWordAt, 0,
                    TDictLookUp{TRect::Bounds(topLeft, rect.Size()), words_[word].Text});
    }
}
