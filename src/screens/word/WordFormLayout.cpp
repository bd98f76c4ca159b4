// The controls, the navigation bar and the painting of the word card screen, in both layouts.
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/AppIF.h"
#include "screens/base/NavItems.h"
#include "screens/base/UnitPictures.h"
#include "screens/base/VideoDisplay.h"
#include "screens/word/WordForm.h"
#include "widgets/SharedPictures.h"

namespace {

// Marks the words that belong to the course.
constexpr SharedImage Emblem = SharedImage::Lock16;
constexpr int HeaderGap = 4;
constexpr int CardViewerWidth = 96;
constexpr int GenderFontSize = 12;
constexpr int GradeSpacerWidth = 20;
constexpr int CheckSpacerWidth = 56;

} // namespace

TWordForm::TWordForm(IScreenHost& host, QWidget* parent)
    : TVekForm(host, parent), WordBox(this, layout_.WordSide.Word),
      TranslationBox(this, layout_.TranslationSide.Word, FontId::CardWord),
      SecondaryTranslationBox(this, layout_.TranslationSide.Middle, FontId::CardText),
      SentenceBox(this, layout_.WordSide.Sentences, layout_.WordSide.Bullets),
      TranslatedSentenceBox(this, layout_.TranslationSide.Sentences, layout_.TranslationSide.Bullets),
      GenderButton(this, {layout_.WordSide.Word.Left - 3, layout_.WordSide.Bounds.Top + 1}),
      WordEye(this, layout_.WordSide.Eye), TranslationEye(this, layout_.TranslationSide.Eye)
{
    SetUpLabels();
    SetUpViewers();
    SetUpResultPanel();
    ConnectControls();
}

void TWordForm::SetUpLabels()
{
    CorrectionLabel.SetBounds(TRect::Bounds(layout_.WordSide.Middle.TopLeft(), layout_.WordSide.Word.Size()));
    CorrectionLabel.SetFont(GetFont(FontId::CardWord));
    CorrectionLabel.Format = TextFormat::WordBreak;
    CorrectionLabel.KeepBar = true;
    CorrectionLabel.stackUnder(&SentenceBox);
    CorrectionLabel.hide();
    GenderLabel.SetFont({"Arial", GenderFontSize, {FontStyle::Bold, FontStyle::Italic}, clGray});
}

void TWordForm::SetUpViewers()
{
    const TRect& card = layout_.WordSide.Bounds;
    CardViewer.ShadowEnabled = false;
    CardViewer.NoPanelFrame = true;
    CardViewer.SetBounds(TRect::Bounds(card.Right - 1 - CardViewerWidth, card.Top + 1, CardViewerWidth,
                                       GetLayoutMetric(LayoutMetric::CardViewerHeight)));
    CardViewer.OnAddToMyWords =
        PopupViewer.OnAddToMyWords = [this](int id, int flags) { Plan().AddToMyWords(id, flags); };
}

void TWordForm::ConnectControls()
{
    for (TCardBox* box : Boxes())
        box->OnEnter = [this] { ShowEditFrames(); };
    WordBox.OnConfirmEvent = [this] { ConfirmWord(); };
    TranslationBox.OnStringTargetSelect =
        SecondaryTranslationBox.OnStringTargetSelect = [this](const QString& word) { ShowLinkedEntry(word); };
    WordEye.OnClick = TranslationEye.OnClick = [this] { ToggleSide(); };
    GenderButton.OnChange = [this] { ShowGender(); };
    inputHook_.emplace([this](QObject& receiver, QEvent& event) {
        WatchInput(receiver, event);
        return false;
    });
}

// The focus passes from box to box as they are destroyed.
void TWordForm::BeforeDestruction()
{
    inputHook_.reset();
    for (TCardBox* box : Boxes())
        box->OnEnter = nullptr;
    ReleaseRecognizer();
    TVekForm::BeforeDestruction();
}

int TWordForm::EmblemLeft() const
{
    return layout_.WordSide.Eye.X + (mode_ == asWordMemorize ? WordEye.width() + HeaderGap : 0);
}

void TWordForm::PlaceGenderLabel()
{
    int left = EmblemLeft() + 2;
    if (!card_.IsOwnWord())
        left += SharedBitmap(Emblem).Width() + HeaderGap;
    if (IsGenderEditable())
        left += GenderButton.width() + HeaderGap;
    GenderLabel.move(left, layout_.WordSide.Bounds.Top + 2);
    Invalidate();
}

TRect TWordForm::GetNavBarRect() const
{
    TRect rect = TVekForm::GetNavBarRect();
    rect.Left = layout_.TranslationSide.Bounds.Left;
    return rect;
}

void TWordForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    if (!Settings().FaceLiftStyle)
        BuildClassicNavBar();
    else if (!FrameState().ThumbnailMode)
        BuildFaceLiftNavBar();
    SetNavItemVisible(GetNavBar(), Command::Check, AsksForWord() && !checked_);
    AddVoiceCommands();
    GetVideoDisplay().LoadStillPicture(StillPictureName(Node()));
    if (Settings().StartStyleGroup)
        GetVideoDisplay().hide();
}

void TWordForm::BuildClassicNavBar()
{
    const TPlanNode* word = Node();
    TNavBar& bar = GetNavBar();
    if (mode_ == asWordMemorize) {
        bar.AddItem(ClassicGlyphItem(Command::WordKnown, SharedImage::SagiGlyphSucceed));
        bar.AddItem(ClassicGlyphItem(Command::WordNotKnown, SharedImage::SagiGlyphFail));
    } else {
        TNavBarItem next = ClassicNextItem(word);
        next.Enabled |= AsksForWord();
        bar.AddItem(std::move(next));
    }
    if (word && !Settings().ReducedNavBar) {
        bar.AddItem(ClassicPositionItem(*word));
        if (mode_ == asWordBrowse)
            bar.AddItem(ClassicPreviousItem(word));
    }
    if (word && ID > 0 && TSagiPlan::GetProxy(word->Parent()))
        bar.AddItem(ClassicUpItem(*word->Parent(),
                                  Settings().KellithStyle ? TUpCaption::TitleWhenUnnamed : TUpCaption::NodeCaption));
    if (Settings().Help)
        bar.AddItem(ClassicGlyphItem(Command::Help, SharedImage::SagiGlyphHelp));
    bar.AddItem(ClassicTextItem(Command::Check));
}

void TWordForm::BuildFaceLiftNavBar()
{
    TNavBar& bar = GetNavBar();
    if (mode_ == asWordMemorize) {
        bar.DeleteItem(Command::Next);
        bar.DeleteItem(Command::Previous);
        bar.AddItem(CreateStandardNavItem(GradeSpacerWidth));
        bar.AddItem(FaceLiftButton(Command::WordKnown));
        bar.AddItem(FaceLiftButton(Command::WordNotKnown));
    }
    bar.AddItem(CreateStandardNavItem(CheckSpacerWidth));
    bar.AddItem(FaceLiftTextItem(Command::Check));
}

void TWordForm::AddVoiceCommands()
{
    if (Settings().Help)
        AddVoiceCommand(Command::Help);
    AddVoiceCommand(Command::Up);
    AddVoiceCommand(Command::RepeatComment);
    if (Settings().TranslatedVideos)
        AddVoiceCommand(Command::RepeatCommentTranslated);
    AddVoiceCommand(Command::Check);
    AddVoiceCommand(Command::Next, GetAppControlList().GetCommands(Command::NextSentence));
    AddVoiceCommand(Command::Previous, GetAppControlList().GetCommands(Command::PreviousSentence));
}

void TWordForm::CreateBackground()
{
    TVekForm::CreateBackground();
    if (Settings().FaceLiftStyle)
        return;
    TCanvas canvas(Background);
    DrawClassicGround(canvas, GetSchemeColor(SchemeColor::Background));
}

void TWordForm::Paint()
{
    TVekForm::Paint();
    if (!card_.IsOwnWord())
        DrawSharedImage(Canvas(),
                        {EmblemLeft(), layout_.WordSide.Bounds.Top + GetLayoutMetric(LayoutMetric::CardEmblemTop)},
                        Emblem);
}

void TWordForm::PaintScreen()
{
    TVekForm::PaintBackground();
    // The Kellith style trades the rules for the band, which the start group lays under them.
    if (!Settings().KellithStyle)
        DrawHeaderRules(Canvas());
    if (Settings().StartStyleGroup || Settings().KellithStyle)
        DrawHeaderBand(Canvas());
    for (const TRect& card : {layout_.WordSide.Bounds, layout_.TranslationSide.Bounds})
        DrawBarBox(Canvas(), card, GetLayoutMetric(LayoutMetric::CardHeaderHeight),
                   GetSchemeColor(SchemeColor::ViewerFrame), GetSchemeColor(SchemeColor::ViewerFill),
                   GetSchemeColor(SchemeColor::ViewerBand), GetLayoutMetric(LayoutMetric::CardBottomBarHeight),
                   GetSchemeColor(SchemeColor::CardSentenceFill));
}

void TWordForm::PaintBackground()
{
    TVekForm::PaintBackground();
    for (const TRect& card : {layout_.WordSide.Bounds, layout_.TranslationSide.Bounds})
        DrawRoundedPanel(Canvas(), card, GetLayoutMetric(LayoutMetric::CardHeaderHeight));
}
