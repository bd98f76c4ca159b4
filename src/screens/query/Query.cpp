#include "screens/query/Query.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "screens/base/NavItems.h"

#include <map>

namespace {

constexpr int RowCount = 3;
constexpr TSize RowPictureSize{48, 36};
constexpr int ButtonPitch = 21;
constexpr int ButtonHeight = 18;
constexpr int ColumnWidth = 180;
constexpr int ClassicPictureHeight = 240;
constexpr int FaceLiftPictureWidth = 860;
constexpr int PictureFade = 30;
constexpr int ReducedShift = 40;
constexpr int FaceLiftButtonNavWidth = 56;

enum QueryItem
{
    GoalItem,
    MinutesItem,
    EvaluationItem
};

struct TRowBase
{
    TPoint First;
    std::array<int, RowCount> Drops;
};

// The face-lift rows start at the content's corner; the classic ones at a place of their own.
constexpr std::array FaceLiftRowDrops{0, 198, 292};
constexpr TRowBase ClassicRows{{80, 139}, {0, 178, 252}};
// Headings and buttons stand this far right of a row's picture, and the first of them this far below its top.
constexpr int RowIndent = 61;
constexpr int FaceLiftRowDrop = 40;
constexpr int ClassicRowDrop = 26;

QString NodeCaption(const TNodeProxy3& node)
{
    return node.CaptionID == 0 && !node.Name.isEmpty() ? node.Name : GetTranslatedText(node.CaptionID);
}

int Item(const QString& text, QueryItem item)
{
    return StrToIntDef(text.section(u'|', item, item).trimmed(), 0);
}

} // namespace

void TQueryForm::Setup(int parentID, int id)
{
    SetUpChoice(parentID, id, Settings().InstructionQueryForm);
}

void TQueryForm::BuildScreen()
{
    records_.clear();
    LoadPictures();
    CollectRecords();
    AddGoalRow();
    AddTimeRow();
    AddEvaluationRow();
    Restore();
    PrepareShow();
    CreateBackground();
    BuildNavBar();
    UpdateTexts(ProjectInterface().GetCourseLanguage());
    ActivateVoiceCommands();
    StartIntroTimer();
    StartRecognition();
}

void TQueryForm::CollectRecords()
{
    const TCourseSettings& s = Settings();
    if (const TPlanNode* master = s.DisableAutoMasterCourse ? nullptr : Plan().FindMasterCourse()) {
        const int id = master->Proxy.MasterCourse;
        records_.push_back({Plan().FindNodeByID(id), id, GetTranslatedText(s.MasterCourseCaptionID), true, true, 0});
    }
    TNodeList templates;
    Plan().CollectTemplates(templates);
    for (TPlanNode* node : templates) {
        if (const int type = node->Proxy.LearningGoalType; type > 0)
            records_.push_back({node, node->ID(), NodeCaption(node->Proxy), true, !node->Proxy.NonProgressive,
                                std::clamp(type - 1, 0, 2)});
    }
    TNodeList goals;
    Plan().CollectLearningGoals(goals);
    std::ranges::stable_sort(goals, {}, [](const TPlanNode* node) { return node->Proxy.LearningGoalIndex; });
    for (TPlanNode* node : goals) {
        const bool grammar = node->Proxy.GrammarFeature;
        records_.push_back({node, node->ID(), NodeCaption(node->Proxy), grammar, grammar, 2});
    }
}

void TQueryForm::LoadPictures()
{
    const TCourseSettings& s = Settings();
    const std::array names{s.PictLabelLearningGoal, s.PictLabelLearninigTime, s.PictLabelEvaluation};
    for (std::size_t row = 0; row < names.size(); ++row) {
        rowPictures_[row] =
            LoadPictureOrPlaceholder(BuildMediaFileName(names[row], ".jpg"), {.Size = RowPictureSize, .Stretch = true})
                .Bitmap;
    }
    screenPicture_ = {};
    if (s.QueryFormImage.isEmpty())
        return;
    const TSize size =
        s.FaceLiftStyle ? TSize{FaceLiftPictureWidth, 0} : TSize{s.ContentClientWidth, ClassicPictureHeight};
    screenPicture_ =
        LoadPictureOrPlaceholder(BuildMediaFileName(s.QueryFormImage, ".tif"), {.Size = size, .Stretch = true}).Bitmap;
    FadeBitmapToColor(screenPicture_, FadeEdge::Top, PictureFade, GetSchemeColor(SchemeColor::Background));
}

TPoint TQueryForm::GetPosition(int row, Kind kind) const
{
    const bool faceLift = Settings().FaceLiftStyle;
    const TRowBase base =
        faceLift ? TRowBase{{GetLayoutMetric(LayoutMetric::ContentLeft), GetLayoutMetric(LayoutMetric::ContentTop)},
                            FaceLiftRowDrops}
                 : ClassicRows;
    const int x = base.First.X;
    const int y = base.First.Y + base.Drops[std::size_t(row)];
    const int drop = faceLift ? FaceLiftRowDrop : ClassicRowDrop;
    switch (kind) {
    case PictureKind:
        return {x, faceLift ? y + drop : y};
    case HeadingKind:
        return {faceLift ? x : x + RowIndent, y};
    case ColumnHeadingKind:
        return {x + RowIndent, y + drop};
    case ButtonKind:
        return {x + RowIndent, y + drop + (row == 0 ? ButtonPitch : 0)};
    }
    return {x, y};
}

int TQueryForm::ColumnOffset(int row, int index) const
{
    const bool reduced = Settings().ReducedLearningGoal;
    if (index == 0)
        return 0;
    if (row == 0)
        return index == 2 && !reduced ? 415 : 230;
    if (row == 1)
        return std::array{0, 142, 230, 320, 415}[std::size_t(std::min(index, 4))] + (reduced ? ReducedShift : 0);
    return 142;
}

TListLabel& TQueryForm::AddHeading(int row, int textID)
{
    TListLabel& label = *labels_.emplace_back(std::make_unique<TListLabel>(this));
    label.SetFont(GetFont(FontId::QueryHeading));
    label.SetCaption(GetTranslatedText(textID));
    label.AdjustSize();
    const TPoint place = GetPosition(row, HeadingKind);
    label.move(place.X, place.Y);
    return label;
}

TRadioButtonEx& TQueryForm::AddButton(Group group, int index, const QString& caption, TPoint place)
{
    TRadioButtonEx& button = *buttons_.emplace_back(std::make_unique<TRadioButtonEx>(this));
    button.Group = group;
    button.Index = index;
    button.SetCaption(caption);
    button.SetBounds(TRect::Bounds(place.X, place.Y, ColumnWidth, ButtonHeight));
    button.OnClick = [this] {
        RestartIdleTimer();
        UpdateControls();
    };
    return button;
}

void TQueryForm::AddGoalRow()
{
    const TCourseSettings& s = Settings();
    AddHeading(0, s.QueryLearningGoalHeaderCaptionID);
    const TPoint columnHeading = GetPosition(0, ColumnHeadingKind);
    const std::array headings{s.QueryLearningGoalSysCaptionID, s.QueryLearningGoalExamCaptionID,
                              s.QueryLearningGoalFeatureCaptionID};
    for (int column = 0; column < 3; ++column) {
        if (column == 1 && s.ReducedLearningGoal)
            continue;
        TListLabel& label = *labels_.emplace_back(std::make_unique<TListLabel>(this));
        label.SetFont(GetFont(FontId::ExerciseText));
        label.SetCaption(GetTranslatedText(int(headings[std::size_t(column)])));
        label.AdjustSize();
        label.move(columnHeading.X + ColumnOffset(0, column), columnHeading.Y);
    }
    const TPoint first = GetPosition(0, ButtonKind);
    // Columns that stand in one place, as the second and third do in the reduced layout, fill it one below the other.
    std::map<int, int> filled;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const int offset = ColumnOffset(0, records_[i].Column);
        const TPoint place{first.X + offset, first.Y + filled[offset]++ * ButtonPitch};
        AddButton(GoalGroup, int(i), records_[i].Caption, place);
    }
}

void TQueryForm::AddTimeRow()
{
    const TCourseSettings& s = Settings();
    AddHeading(1, s.QueryTimeCaptionID);
    const TPoint first = GetPosition(1, ButtonKind);
    for (std::size_t i = 0; i < TimeChoices.size(); ++i) {
        const int minutes = TimeChoices[i];
        const QString caption = minutes == 0 ? GetTranslatedText(s.QueryTimeNoneCaptionID)
                                             : Format("%d %s", minutes, GetTranslatedText(s.QueryTimeMinuteCaptionID));
        TRadioButtonEx& button = AddButton(TimeGroup, minutes, caption, {first.X + ColumnOffset(1, int(i)), first.Y});
        button.AutoSize = true;
        button.SetCaption(caption);
    }
}

void TQueryForm::AddEvaluationRow()
{
    const TCourseSettings& s = Settings();
    AddHeading(2, s.QueryEvaluationCaptionID);
    const TPoint first = GetPosition(2, ButtonKind);
    AddButton(EvaluationGroup, 0, GetTranslatedText(s.QueryNoCaptionID), first);
    AddButton(EvaluationGroup, 1, GetTranslatedText(s.QueryYesCaptionID), {first.X + ColumnOffset(2, 1), first.Y});
}

std::vector<TRadioButtonEx*> TQueryForm::Buttons(Group group) const
{
    std::vector<TRadioButtonEx*> found;
    for (const auto& button : buttons_) {
        if (button->Group == group)
            found.push_back(button.get());
    }
    return found;
}

TRadioButtonEx* TQueryForm::Ticked(const std::vector<TRadioButtonEx*>& buttons)
{
    const auto ticked = std::ranges::find_if(buttons, &TRadioButtonEx::Checked);
    return ticked != buttons.end() ? *ticked : nullptr;
}

const TQueryForm::TCourseData* TQueryForm::ChosenGoal() const
{
    const TRadioButtonEx* ticked = Ticked(Buttons(GoalGroup));
    return ticked ? &records_.at(std::size_t(ticked->Index)) : nullptr;
}

// A goal that the course no longer has leaves the first group without a tick.
void TQueryForm::Restore()
{
    const TPlanNode* node = Node();
    const QString data = node ? node->Proxy.QueryData : QString();
    const auto tick = [](const std::vector<TRadioButtonEx*>& buttons, const std::function<bool(int index)>& wanted) {
        for (TRadioButtonEx* button : buttons) {
            if (wanted(button->Index)) {
                button->SetChecked(true);
                return;
            }
        }
    };
    if (data.isEmpty()) {
        for (const Group group : {GoalGroup, TimeGroup, EvaluationGroup})
            tick(Buttons(group), [](int index) { return index == 0; });
        return;
    }
    const int goal = Item(data, GoalItem);
    tick(Buttons(GoalGroup), [&](int index) { return records_[std::size_t(index)].ID == goal; });
    tick(Buttons(TimeGroup), [&](int index) { return index == Item(data, MinutesItem); });
    tick(Buttons(EvaluationGroup), [&](int index) { return index == Item(data, EvaluationItem); });
}

bool TQueryForm::IsOpen() const
{
    const TPlanNode* node = Node();
    return node && !node->NextSibling();
}

// Without a chosen goal both other questions stay open, but there is nothing to build.
void TQueryForm::UpdateControls()
{
    const bool open = IsOpen();
    const TCourseData* goal = ChosenGoal();
    canBuild_ = open && goal;
    UpdateBuildItem();
    if (!open) {
        for (const auto& button : buttons_)
            button->setEnabled(button->Checked());
        return;
    }
    const auto apply = [](const std::vector<TRadioButtonEx*>& buttons, bool choice) {
        if (!choice)
            buttons.front()->SetChecked(true);
        for (TRadioButtonEx* button : buttons)
            button->setEnabled(choice || button == buttons.front());
    };
    for (TRadioButtonEx* button : Buttons(GoalGroup))
        button->setEnabled(true);
    apply(Buttons(TimeGroup), !goal || goal->TimeChoice);
    apply(Buttons(EvaluationGroup), !goal || goal->EvaluationChoice);
}

void TQueryForm::UpdateBuildItem()
{
    EnableBarItem(Command::BuildFromQuery, canBuild_);
}

void TQueryForm::StoreNodeData()
{
    TChoiceForm::StoreNodeData();
    const TCourseData* goal = ChosenGoal();
    const TRadioButtonEx* time = Ticked(Buttons(TimeGroup));
    const TRadioButtonEx* evaluation = Ticked(Buttons(EvaluationGroup));
    KeepChoice(&TNodeProxy3::QueryData,
               Format("%d|%d|%d", goal ? goal->ID : 0, time ? time->Index : 0, evaluation ? evaluation->Index : 0));
}

void TQueryForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    if (OpenChildOrPlayComment(command))
        return;
    if (command == Command::BuildFromQuery) {
        if (canBuild_)
            CloseWithResult(ResultCode::BuildFromQuery);
    } else if (command == Command::Next) {
        CloseWithResult(canBuild_ ? ResultCode::BuildFromQuery : ResultCode::Next);
    } else {
        TChoiceForm::HandleCommand(command);
    }
}

void TQueryForm::BuildNavBar()
{
    TChoiceForm::BuildNavBar();
    TNavBar& bar = GetNavBar();
    const TPlanNode* node = Node();
    if (!Settings().FaceLiftStyle) {
        TNavBarItem build = ClassicTextItem(Command::BuildFromQuery);
        build.Enabled = false;
        bar.AddItem(build);
        AddClassicNodeItems(bar, node);
    } else if (!FrameState().ThumbnailMode) {
        bar.AddItem(CreateStandardNavItem(FaceLiftButtonNavWidth));
        TNavBarItem build = FaceLiftTextItem(Command::BuildFromQuery);
        build.CaptionMargin = 0;
        build.Enabled = false;
        bar.AddItem(build);
    }
    UpdateBuildItem();
    for (const Command command :
         {Command::Help, Command::RepeatComment, Command::RepeatCommentTranslated, Command::BuildFromQuery})
        AddVoiceCommand(command);
    ShowCourseStill();
}

QString TQueryForm::GetHelpContext()
{
    return Settings().HelpContextCoursePlanner;
}

// Both layouts paint the background, on which the pictures lie.
void TQueryForm::CreateBackground()
{
    CreateGround();
    TCanvas canvas(Background);
    if (!Settings().FaceLiftStyle && !screenPicture_.IsEmpty())
        canvas.Draw(0, Background.Height() - screenPicture_.Height(), screenPicture_);
    for (int row = 0; row < RowCount; ++row) {
        const TPoint place = GetPosition(row, PictureKind);
        canvas.Draw(place.X, place.Y, rowPictures_[std::size_t(row)]);
    }
    Invalidate();
}

void TQueryForm::DrawBackgroundContent(TBitmap& content)
{
    if (screenPicture_.IsEmpty())
        return;
    TCanvas canvas(content);
    canvas.Draw(0, content.Height() + PictureFade - screenPicture_.Height(), screenPicture_);
}

void TQueryForm::PlayIntro()
{
    if (!Settings().QueryFormIntro.isEmpty())
        VideoManager().PlaySequence(Settings().QueryFormIntro, SequenceOption::SkipIfSameAsLast);
}
