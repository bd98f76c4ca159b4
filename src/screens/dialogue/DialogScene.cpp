// What the dialogue screen shows for a line: its picture, its bubble and the choices, and the mouse on them.
#include "screens/dialogue/Dialog.h"

#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "base/graphics/PictureFiles.h"
#include "base/images/Cursors.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextMarkup.h"
#include "coursedata/dictionary/DictIF2.h"
#include "exercises/editor/EditorW2.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"
#include "platform/gui/Mouse.h"
#include "screens/base/NavItems.h"
#include "screens/dialogue/SmartPitch.h"
#include "widgets/ErrorViewer.h"
#include "widgets/SharedPictures.h"
#include "widgets/VocaroPanel.h"

namespace {

constexpr int ShuffleExchanges = 10;

// A word that the course's dictionary lacks is left to the recognizer, which has a dictionary of its own.
bool IsSpoken(const QString& word)
{
    constexpr char Silence[] = "sil";
    QString spelling = word;
    if (!WideHasLetterOrDigit(word))
        return false;
    return !DictionaryInterface().ReadEntry(spelling) ||
           DictionaryInterface().GetPhoneTranscription(word, false) != Silence;
}

} // namespace

QString PrepareRecognitionText(QString text)
{
    constexpr QChar NoBreakSpace(0x00A0);
    text = StripBracketTags(text, false);
    for (const QChar mark : {u'!', u'?'})
        text.remove(QString(NoBreakSpace) + mark);
    for (const char16_t unspoken : {u'\n', u'\r', u'!', u'(', u')', u':', u'?', u'\u00A1', u'\u00AC', u'\u00BF'})
        text.remove(QChar(unspoken));
    text.remove(QStringLiteral("..."));
    // The recognizer reports the words it heard without the marks at their edges, and takes an item as said only
    // when its words are the same: "Seven of clubs." would never be. So a word keeps no marks at its edges.
    QStringList words;
    for (const QString& token : text.trimmed().split(u' ', Qt::SkipEmptyParts)) {
        QStringView word = token;
        while (!word.isEmpty() && !word.front().isLetterOrNumber())
            word = word.mid(1);
        while (!word.isEmpty() && !word.back().isLetterOrNumber())
            word.chop(1);
        if (IsSpoken(word.toString()))
            words << word.toString();
    }
    return words.join(u' ');
}

// For those who make screenshots of a course: the scene is left red, to be filled in later. It lasts for the run.
bool TDialogForm::pictureMode_ = false;

void TDialogForm::ShowTrack(int index)
{
    TracePoint(Format("TDialogForm.ShowTrack %d", index).toStdString());
    speechChoiceTimer_.stop();
    currentTrack_ = index;
    LoadTrackPicture(tracks_.at(index));
    HideBubble();
    BuildBubble(index);
    UpdateMediaButtons(sounding_);
}

void TDialogForm::HideBubble()
{
    bubble_.reset();
    Invalidate();
}

// The line's choices and the items that the recognizer listens for, then the bubble, fitted in beside the panel.
void TDialogForm::BuildBubble(int index)
{
    const TTrack& track = tracks_.at(index);
    BuildChoices(track);
    if (const TBubbleShape* shape = FindBubbleShape(track.BubbleType))
        bubble_.emplace(*shape, track.BubblePosition, TBubbleStage{pictureRect_, Settings().ContentClientWidth});
    if (!Settings().FaceLiftStyle)
        GetVocaroPanel().SetBounds(GetVocaroPanelRect());
    Invalidate();
}

TBitmap TDialogForm::TrackPicture(const TTrack& track) const
{
    return LoadPictureOrPlaceholder(BuildMediaFileName(AnsiToWide(track.Image), ".TIF"),
                                    {.Size = pictureRect_.Size(), .Stretch = Settings().FaceLiftStyle})
        .Bitmap;
}

void TDialogForm::LoadTrackPicture(const TTrack& track)
{
    if (!track.Image.empty() && track.Image == pictureName_)
        return;
    pictureName_ = track.Image;
    picture_ = TrackPicture(track);
}

void TDialogForm::DrawBubble(TBitmap& bitmap, int index)
{
    if (index < 0 || index > LastTrack())
        return;
    const TTrack& track = tracks_[index];
    bitmap = TrackPicture(track);
    if (bitmap.Size() != pictureRect_.Size()) {
        TBitmap sized = TBitmap::ForScreen(pictureRect_.Width(), pictureRect_.Height());
        TCanvas(sized).StretchDraw(TRect::Bounds(0, 0, pictureRect_.Width(), pictureRect_.Height()), bitmap);
        bitmap = std::move(sized);
    }
    const TBubbleShape* shape = FindBubbleShape(track.BubbleType);
    if (!shape)
        return;
    TCanvas canvas(bitmap);
    if (const std::optional<TRect> textBox = DrawPrintedBubble(canvas, bitmap.Size(), *shape, track.BubblePosition))
        DrawBubbleText(canvas, LineText(track.Text, ProjectInterface().GetCourseLanguage()), *textBox, false);
}

// Each choice is also an item that the learner may say.
void TDialogForm::BuildChoices(const TTrack& track)
{
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (recognizer)
        recognizer->ClearItems();
    selectedChoice_ = NoChoice;
    choices_.clear();
    const TLanguage language = DialogInterface().Current().Language;
    const bool isPlaceholder = track.Text.GetText(language).contains(u'«');
    if (isPlaceholder) {
        if (recognizer)
            recognizer->ItemsChanged();
        return;
    }
    choices_.push_back({track.Text, RightCode, true});
    if (interactive_) {
        int code = FirstWrongCode;
        for (const QString& line : SplitLines(AnsiToWide(track.WrongAlternatives))) {
            const QStringList fields = line.split(u'|');
            TChoice wrong{{}, code++, false, WideToAnsi(fields.value(1)), fields.value(2)};
            wrong.Text.LoadText(StrToIntDef(fields.front(), 0));
            choices_.push_back(std::move(wrong));
        }
    }
    if (recognizer) {
        for (const TChoice& choice : choices_)
            recognizer->AddItem(PrepareRecognitionText(choice.Text.GetText(language)), choice.Code);
    }
    const int count = int(choices_.size());
    for (int exchange = 0; interactive_ && exchange < ShuffleExchanges; ++exchange)
        std::swap(choices_[Random(count)], choices_[Random(count)]);
    if (recognizer)
        recognizer->ItemsChanged();
}

void TDialogForm::SetTextVisible(bool visible)
{
    textVisible_ = visible;
    GetNavBar().ChangeItem(visible ? Command::ShowText : Command::HideText, [&](TNavBarItem& item) {
        item.ID = visible ? Command::HideText : Command::ShowText;
        UpdateNavItemHint(item);
    });
    Invalidate();
}

void TDialogForm::Paint()
{
    TVekForm::Paint();
    TCanvas& canvas = Canvas();
    if (pictureMode_ && !playing_)
        return canvas.FillRect(pictureRect_, clRed);
    canvas.Draw(pictureRect_.Left, pictureRect_.Top, picture_);
    // The thumbnail shows the scene without the line that is being spoken.
    if (bubble_ && !pictureMode_ && !FrameState().TakingSnapshot)
        PaintBubbles(canvas, *bubble_);
}

void TDialogForm::PaintScreen()
{
    TCanvas& canvas = Canvas();
    DrawClassicGround(canvas, GetSchemeColor(SchemeColor::Background));
    // The Kellith style lays the band under the bar and draws no rule of its own; the others rule off the picture.
    if (Settings().KellithStyle)
        return DrawHeaderBand(canvas);
    DrawHeaderRules(canvas);
    canvas.Pen.Color = GetSchemeColor(SchemeColor::Rule);
    const int right = Settings().ContentClientWidth;
    canvas.Line({0, pictureRect_.Top - 1}, {right, pictureRect_.Top - 1});
    for (const int y : {pictureRect_.Bottom, speedSlider_->BoundsRect().Bottom})
        canvas.Line({pictureRect_.Left, y}, {right, y});
}

// The text of the selected choice moves into the speaker's bubble.
void TDialogForm::PaintBubbles(TCanvas& canvas, const TBubble& bubble)
{
    bubble.DrawShape(canvas);
    if (const TRect eye = bubble.EyeRect(); !interactive_ && !eye.IsEmpty())
        DrawSharedImage(canvas, eye.TopLeft(),
                        textVisible_ ? SharedImage::SagiGlyphHideText : SharedImage::SagiGlyphShowText);
    if (OffersChoices())
        DrawChoices(canvas, bubble);
    else
        DrawBubbleText(canvas, ShownText(tracks_[currentTrack_].Text), bubble.TextRect(bubble.Bounds().TopLeft()));
}

void TDialogForm::DrawChoices(TCanvas& canvas, const TBubble& bubble)
{
    const TRect textRect = bubble.TextRect(bubble.Bounds().TopLeft());
    for (int index = 0; index < std::ssize(choices_); ++index) {
        bubble.DrawChoiceShape(canvas, index);
        DrawBubbleText(canvas, ShownText(choices_[index].Text),
                       index == selectedChoice_ ? textRect : bubble.TextRect(bubble.ChoiceRect(index).TopLeft()));
    }
}

QString TDialogForm::LineText(const TMultiLangText& text, TLanguage language)
{
    const QStringList* lines = text.GetStrings(language);
    return lines ? lines->join("\r\n") : QString();
}

// What the bubble shows of a line in the screen's language.
QString TDialogForm::ShownText(const TMultiLangText& text) const
{
    return textVisible_ ? LineText(text, textLanguage_) : QString("...");
}

void TDialogForm::DrawBubbleText(TCanvas& canvas, const QString& text, const TRect& rect, bool marksOverflow)
{
    textRenderer_->SetText(text);
    if (textRenderer_->PaintTo(canvas, rect) > rect.Height() && marksOverflow)
        canvas.FrameRect(rect, clRed);
}

void TDialogForm::HandleMessage(TMessage& message)
{
    if (message.Id<AppMessage>() == AppMessage::TogglePictureMode) {
        pictureMode_ = true;
        Invalidate();
    }
    TVekForm::HandleMessage(message);
}

int TDialogForm::ChoiceAt(TPoint point) const
{
    if (!bubble_ || !OffersChoices())
        return NoChoice;
    for (int index = 0; index < std::ssize(choices_); ++index) {
        if (bubble_->ChoiceContains(index, point))
            return index;
    }
    return NoChoice;
}

bool TDialogForm::IsOnEye(TPoint point) const
{
    return bubble_ && !interactive_ && bubble_->EyeRect().Contains(point);
}

// A line that is still to be chosen must not be given away.
bool TDialogForm::RepeatsAt(TPoint point) const
{
    const bool known = choices_.size() == 1 || (selectedChoice_ != NoChoice && choices_[selectedChoice_].IsRight);
    return known && bubble_ && bubble_->Contains(point) && !IsOnEye(point);
}

void TDialogForm::mousePressEvent(QMouseEvent* event)
{
    TVekForm::mousePressEvent(event);
    errorViewer_->hide();
    const TPoint point = MousePoint(*event);
    if (RepeatsAt(point))
        RepeatTrack();
    else if (IsOnEye(point))
        SetTextVisible(!textVisible_);
    SelectChoice(ChoiceAt(point));
}

void TDialogForm::mouseMoveEvent(QMouseEvent* event)
{
    const TPoint point = MousePoint(*event);
    if (!GoesOn() && ChoiceAt(point) != NoChoice)
        setCursor(GetProgramCursor(ProgramCursor::Toggle));
    else if (RepeatsAt(point))
        setCursor(GetProgramCursor(ProgramCursor::Speaker));
    else
        unsetCursor();
}

// Once the dialogue goes on from a line, its choice is made: another one's explanation would stand over the next line.
void TDialogForm::SelectChoice(int index, bool fromSpeech)
{
    if (index == NoChoice || GoesOn())
        return;
    selectedChoice_ = index;
    Invalidate();
    if (!choices_[index].IsRight)
        return ExplainChoice(choices_[index]);
    errorViewer_->hide();
    if (fromSpeech)
        speechChoiceTimer_.start(SpeechChoiceDelayMs);
    else if (currentTrack_ < LastTrack())
        Play();
    else
        RestartDialog();
}

// Saying the line of a dialogue that offers no choice moves it on.
void TDialogForm::ItemRecognized(int item, float confidence)
{
    constexpr float LeastConfidence = 0.4F;
    TracePoint(Format("TDialogForm.ItemRecognized %d (%d%%)", item, Round(confidence * 100.0)).toStdString());
    if (item == IScreenRecognizer::NoItem || confidence <= LeastConfidence)
        return;
    RestartIdleTimer();
    if (interactive_) {
        const auto choice = std::ranges::find(choices_, item, &TChoice::Code);
        SelectChoice(choice == choices_.end() ? NoChoice : int(choice - choices_.begin()), true);
    } else if (currentTrack_ < LastTrack()) {
        StepTo(currentTrack_ + 1);
    } else {
        RestartDialog();
    }
}

void TDialogForm::ExplainChoice(const TChoice& choice)
{
    errorViewer_->Texts = ErrorInterface().GetErrorText(choice.ErrorKey).value_or(TMultiLangText());
    const int margin = GetLayoutMetric(LayoutMetric::BubbleMargin);
    const int height = errorViewer_->GetRequiredHeight();
    errorViewer_->SetBounds(
        TRect::Bounds(margin, pictureRect_.Bottom - margin - height, errorViewer_->width(), height));
    errorViewer_->ShowAt(errorViewer_->BoundsRect(), true);
    if (!choice.Comment.isEmpty())
        VideoManager().PlaySequence(choice.Comment);
}
