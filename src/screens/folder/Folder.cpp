#include "screens/folder/Folder.h"

#include "base/graphics/PictureFiles.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "screens/base/NavItems.h"
#include "screens/base/UnitPictures.h"
#include "screens/base/VideoDisplay.h"
#include "screens/folder/FolderItem.h"
#include "widgets/InstructionPanel.h"

namespace {

constexpr int HoverDelayMs = 1200;
// The band that the plain style rules below a picture.
constexpr int CaptionBandHeight = 20;

bool IsPlainStyle()
{
    return !Settings().FaceLiftStyle && !IsDarkStyle();
}

void DrawRule(TCanvas& canvas, int left, int right, int y)
{
    canvas.FillRect({left, y, right, y + 1}, GetSchemeColor(SchemeColor::Rule));
}

void DrawSlotRules(TCanvas& canvas, const TRect& slot, int right)
{
    for (const int y : {slot.Top, slot.Bottom + 1, slot.Bottom + 1 + CaptionBandHeight})
        DrawRule(canvas, slot.Left, right, y);
}

void ResetBoxCounters(TNodeProxy3& box)
{
    box.AnsweredCount = box.RightCount = 0;
}

QString TakeBoxComment(TNodeProxy3& box)
{
    constexpr int MediumFrom = 33, GoodFrom = 66;
    const int percent = MulDiv(box.RightCount, 100, box.AnsweredCount);
    ResetBoxCounters(box);
    const char* group = percent < MediumFrom ? "BadComments" : percent < GoodFrom ? "MediumComments" : "GoodComments";
    return CommentList().TakeRandomComment(group, false);
}

} // namespace

TFolderForm::TFolderForm(IScreenHost& host, QWidget* parent)
    : TVekForm(host, parent), hoverSound_(std::make_unique<TWAVStream>())
{
    InstructionPanel = new TInstructionPanel(this);
    hoverTimer_.setInterval(HoverDelayMs);
    hoverTimer_.callOnTimeout(WhileOpen([this] { PlayHoverSound(); }));
}

TFolderForm::~TFolderForm() = default;

void TFolderForm::Setup(int parentID, int id, bool wordFolderMode)
{
    ParentID = parentID;
    ID = id;
    wordFolderMode_ = wordFolderMode;
    RunSetup([this] { BuildItems(); });
}

void TFolderForm::Rebuild()
{
    TVekForm::Rebuild();
    if (IScreenRecognizer* recognizer = Host().Recognizer())
        recognizer->ResetForScreen();
    RunSetup([this] { BuildItems(); });
}

void TFolderForm::BuildItems()
{
    hoverTimer_.stop();
    items_.clear();
    CreateBackground();
    if (!Settings().FaceLiftStyle)
        DrawClassicBackground();
    if (TPlanNode* folder = Node()) {
        grayed_ = folder->Proxy.GetGrayed();
        LoadInstruction(*folder);
        BuildGrid(*folder);
    }
    BuildNavBar();
    UpdateTexts(ProjectInterface().GetCourseLanguage());
    DrawDescriptionRule();
    ActivateVoiceCommands();
    StartIntroTimer();
    StartRecognition();
}

void TFolderForm::LoadInstruction(const TPlanNode& folder)
{
    instructionText_.Clear();
    instructionText_.LoadText(StrToIntDef(TSagiPlan::GetInheritedPropText(&folder, "Instruction"), 0));
    firstStart_ = std::exchange(FrameState().FirstRun, false);
    if (firstStart_)
        firstStartIntro_ = Settings().FilterPaneEnabled;
}

void TFolderForm::DrawClassicBackground()
{
    constexpr char MapPicture[] = "MAP.JPG";
    TCanvas canvas(Background);
    DrawClassicGround(canvas, GetSchemeColor(SchemeColor::Background));
    if (IsDarkStyle() && Baggage().FileExists(MapPicture))
        canvas.Draw(0, ClassicNavBarHeight + 1,
                    LoadPictureOrPlaceholder(MapPicture, {.Size = Background.Size()}).Bitmap);
}

void TFolderForm::BuildGrid(TPlanNode& folder)
{
    std::vector<TFolderEntry> entries = ListFolderEntries(folder, wordFolderMode_);
    emptyFolder_ =
        entries.empty() && !TSagiPlan::FindFlaggedAncestor(&folder, &TNodeProxy3::DictionaryMyIndexCardBoxes);
    const int count = std::min({int(entries.size()), Settings().FolderItemLimit, TFolderGrid::MaxEntries});
    if (count < 1)
        return;

    const TFolderGrid grid = GetFolderGrid(count);
    TCanvas canvas(Background);
    TFolderPictures pictures;
    for (int index = 0; index < grid.Columns * grid.Rows; ++index) {
        const bool described = index < count && entries[index].Proxy.DescriptionID != 0;
        const TRect slot =
            grid.Slot(index).Offset(0, described ? -GetLayoutMetric(LayoutMetric::FolderDescriptionLift) : 0);
        if (index < count) {
            TFolderItem& item = *items_.emplace_back(std::make_unique<TFolderItem>(
                this, std::move(entries[index]), index + 1, slot, grid.ColumnStep, grayed_));
            item.Draw(canvas, pictures.Next(item.Entry, slot.Size()));
            ConnectItem(item);
        } else if (IsPlainStyle()) {
            canvas.FillRect(slot.Offset(0, 1), GetSchemeColor(SchemeColor::FolderItemFill));
        }
        const bool isLastColumn = (index + 1) % grid.Columns == 0;
        if (IsPlainStyle())
            DrawSlotRules(canvas, slot, isLastColumn ? Background.Width() : slot.Left + grid.ColumnStep);
    }
}

// Closes off the descriptions below the place of a single row, whatever grid the folder has.
void TFolderForm::DrawDescriptionRule()
{
    int tallest = 0;
    for (const auto& item : items_)
        tallest = std::max(tallest, item->DescriptionHeight());
    if (tallest == 0 || Settings().FaceLiftStyle)
        return;
    const TFolderGrid row = GetFolderGrid(1);
    const int pictureBottom = row.Top - GetLayoutMetric(LayoutMetric::FolderDescriptionLift) + row.ItemHeight;
    TCanvas canvas(Background);
    DrawRule(canvas, row.Left, Settings().ContentClientWidth, pictureBottom + CaptionBandHeight + tallest + 10);
}

void TFolderForm::ConnectItem(TFolderItem& item)
{
    if (item.Entry.Disabled)
        return;
    item.Hotspot.OnClick = item.CaptionLabel.OnClick =
        item.DescriptionLabel.OnClick = [this, &entry = item.Entry] { SelectItem(entry); };
    item.Hotspot.OnMouseEnter = [this, audio = item.Entry.Proxy.Audio] {
        RestartIdleTimer();
        hoverAudio_ = audio;
        hoverTimer_.start();
    };
    item.Hotspot.OnMouseLeave = [this] {
        RestartIdleTimer();
        StopWave();
        hoverTimer_.stop();
    };
}

void TFolderForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    if (!Settings().FaceLiftStyle)
        BuildClassicNavBar();
    AddVoiceCommands();
    const bool noPicture = Settings().StartStyleGroup && Settings().NoUnitPict;
    GetVideoDisplay().LoadStillPicture(noPicture ? QString() : StillPictureName(Node()));
    VideoManager().SetPlaybackEnabled(!grayed_ && !FrameState().PlanFolderPrinting);
}

void TFolderForm::BuildClassicNavBar()
{
    const TCourseSettings& settings = Settings();
    const TPlanNode* folder = Node();
    TNavBar& bar = GetNavBar();
    bar.AddItem(ClassicNextItem(folder));
    if (folder && !settings.ReducedNavBar) {
        bar.AddItem(ClassicPositionItem(*folder));
        bar.AddItem(ClassicPreviousItem(folder));
    }
    if (folder && ID > 0 && TSagiPlan::GetProxy(folder->Parent())) {
        bar.AddItem(
            ClassicUpItem(*folder->Parent(), IsDarkStyle() ? TUpCaption::TitleWhenUnnamed : TUpCaption::NodeCaption));
        if ((settings.KellithStyle || settings.BrisolStyle) && !settings.VT)
            bar.AddItem(ClassicGlyphItem(Command::FirstNode, SharedImage::SagiGlyphTop));
    }
    if (settings.Help)
        bar.AddItem(ClassicGlyphItem(Command::Help, SharedImage::SagiGlyphHelp));
}

void TFolderForm::AddVoiceCommands()
{
    if (Settings().Help)
        AddVoiceCommand(Command::Help);
    AddVoiceCommand(Command::Up);
    AddVoiceCommand(Command::RepeatComment);
    if (!wordFolderMode_ && !Settings().TranslatedInterface && Settings().TranslatedVideos)
        AddVoiceCommand(Command::RepeatCommentTranslated);
    for (const auto& item : items_) {
        const TNodeProxy3& proxy = item->Entry.Proxy;
        // A node numbered below the codes' range would be heard as a command of the screen.
        if (proxy.SagiNodeType != inNone && !IsChildNode(Command(proxy.ID)))
            continue;
        if (const QString phrase = item->VoiceCommand(); !phrase.isEmpty())
            AddVoiceCommand(Command(proxy.ID), {phrase});
    }
}

void TFolderForm::UpdateTexts(TLanguage language)
{
    language = AdjustDisplayLanguage(language);
    UpdateNavBarTexts(GetNavBar(), language);
    for (const auto& item : items_)
        item->UpdateTexts(language);
    // On the learner's very first start the instruction is given in the learner's own language.
    const TLanguage instructionLanguage =
        std::exchange(firstStart_, false) ? ProjectInterface().GetTranslationLanguage() : language;
    InstructionPanel->SetInstruction(instructionText_.GetStrings(instructionLanguage));
}

QString TFolderForm::GetHelpContext()
{
    return GetFolderHelpContext(Node(), wordFolderMode_);
}

void TFolderForm::PaintScreen()
{
    PaintBackground();
    DrawClassicHeader(Canvas());
}

QString TFolderForm::ChooseIntro(TPlanNode& folder)
{
    TNodeProxy3& proxy = folder.Proxy;
    if (wordFolderMode_ && proxy.DictionaryIndexCardBox && proxy.AnsweredCount > 0)
        return TakeBoxComment(proxy);
    const TPlanNode* course = Plan().GetFirstPlanNode();
    bool& played = FrameState().FirstIntroPlayed;
    if (&folder == course || (firstStartIntro_ && !played))
        return std::exchange(played, true) ? Settings().VideoWhereToGo : course->Proxy.Intro;
    return emptyFolder_ && !Settings().EmptyFolderIntro.isEmpty() ? Settings().EmptyFolderIntro : proxy.Intro;
}

void TFolderForm::PlayIntro()
{
    TPlanNode* folder = Node();
    const QString intro = folder ? ChooseIntro(*folder) : QString();
    if (intro.isEmpty() || grayed_) {
        StopMedia(true, true);
        return;
    }
    introPlaying_ = LearnerOptions().TutorMode != tmOff;
    const TMediaCallback introDone = WhileOpen([this](MediaEnd) { introPlaying_ = false; });
    const bool alsoTranslated = Settings().TranslateTopLevelVideo && Settings().TranslatedVideos;
    TVideoManager& tutor = VideoManager();
    tutor.PlaySequence(intro, SequenceOption::SkipIfSameAsLast, alsoTranslated ? TMediaCallback() : introDone);
    if (alsoTranslated) {
        Settings().TranslateTopLevelVideo = false;
        tutor.PlayChain(QString(tutor.LastChain()), {SequenceOption::Translated, SequenceOption::DontRecord},
                        introDone);
    }
}

void TFolderForm::PlayHoverSound()
{
    RestartIdleTimer();
    if (introPlaying_)
        return;
    hoverTimer_.stop();
    if (hoverAudio_.isEmpty())
        return;
    const QString fileName = ResolveAudioFileName(GetBaggageDir() + hoverAudio_, ".wav");
    if (Baggage().FileExists(fileName)) {
        hoverSound_->SetFileName(fileName);
        PlayWave(*hoverSound_, false);
    } else if (!Baggage().Tagged) {
        ShowMessage(Format("%s is missing!", fileName));
    }
}

void TFolderForm::SelectItem(const TFolderEntry& entry)
{
    RestartIdleTimer();
    hoverTimer_.stop();
    const int id = entry.Proxy.ID;
    const bool isNode = entry.Proxy.SagiNodeType != inNone;
    if (Command(id) == Command::WebMagazine) {
        HandleCommand(Command::WebMagazine);
    } else if (isNode && !IsChildNode(ResultCode(id))) {
        // A course may number its nodes below the codes' range, where the number would be read as a code such as
        // the program's end. The plan opens such a child by its key instead.
        Plan().OpenNodeByKey(ID, id);
    } else {
        CloseWithResult(ResultCode(id));
    }
}

void TFolderForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    switch (command) {
    case Command::RepeatComment:
    case Command::RepeatCommentTranslated:
        if (!grayed_)
            VideoManager().Play(command == Command::RepeatCommentTranslated);
        break;
    case Command::WordDictation:
    case Command::WordMemorize:
    case Command::WordTranslation:
        if (TPlanNode* folder = Node())
            ResetBoxCounters(folder->Proxy);
        CloseWithResult(ToResultCode(command));
        break;
    default:
        if (IsChildNode(command))
            CloseWithResult(ToResultCode(command));
        else
            TVekForm::HandleCommand(command);
    }
}

bool TFolderForm::PreviewKey(QKeyEvent& event)
{
    return StopCommentsOnEscape(event);
}
