#include "screens/trainer/Trainer.h"

#include "base/graphics/PictureFiles.h"
#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Measures.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/Scores.h"
#include "coursedata/course/TextIF.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Mouse.h"
#include "screens/base/NavItems.h"

#include <QMouseEvent>

namespace {

constexpr int RowLeft = 20;
constexpr int ButtonPitch = 21;
constexpr int ButtonHeight = 18;
constexpr int RowGap = 53;
constexpr int BarRowHeight = 100;
constexpr int LabelIndent = 64;
constexpr int ControlsDrop = 32;
constexpr TSize RowPictureSize{48, 36};
constexpr int WideColumn = 300;
constexpr int NarrowColumn = 260;
constexpr int ButtonInset = 16;
constexpr int CategoryGap = 16;
constexpr TSize BarSize{180, 28};
constexpr int BarLabelPoints = 8;
constexpr int LockGap = 16;
constexpr int StartSize = 37;
constexpr int StartLabelGap = 8;
// Room for the summary when the start stands beside it.
constexpr int SummaryWidth = 280;
constexpr double TimeHeadroom = 1.5;
constexpr int DisabledGlyphAlpha = 51; // a fifth

constexpr int ToMinutes(int seconds)
{
    return seconds / SecondsPerMinute;
}

// "Define your exam ..." without its closing dots.
QString StartCaption()
{
    QString caption = GetAppText(AppDefineExamCaption);
    while (!caption.isEmpty() && (caption.back() == u'.' || caption.back() == u'\u2026'))
        caption.chop(1);
    return caption;
}

TBitmap GreyedGlyph(TBitmap glyph)
{
    for (TPixel& pixel : glyph.Pixels()) {
        const auto grey = std::uint8_t((pixel.Red * 30 + pixel.Green * 59 + pixel.Blue * 11) / 100);
        pixel.Red = pixel.Green = pixel.Blue = grey;
    }
    return glyph;
}

} // namespace

TStartBox::TStartBox(QWidget* parent) : TCustomControl(parent)
{
    resize(StartSize, StartSize);
    setCursor(Qt::PointingHandCursor);
    glyph_ = ImageModule().GetBitmap("SagiGlyph_Next_Large.png");
    disabledGlyph_ = GreyedGlyph(glyph_);
}

void TStartBox::Paint()
{
    if (isEnabled())
        Canvas().Draw(0, 0, glyph_);
    else
        Canvas().Draw(0, 0, disabledGlyph_, DisabledGlyphAlpha);
}

void TStartBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        Invalidate();
    TCustomControl::changeEvent(event);
}

void TStartBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsClick(*this, *event) && OnClick)
        OnClick();
}

TTrainerForm::TTrainerForm(IScreenHost& host, QWidget* parent) : TChoiceForm(host, parent), Manager(host.Plan()) {}

void TTrainerForm::Setup(int parentID, int id)
{
    SetUpChoice(parentID, id, Settings().InstructionMyExamTrainingSetting);
}

int TTrainerForm::LessonRowCount() const
{
    return std::max(Settings().TrainerLessonRowCount, 1);
}

TPoint TTrainerForm::RowOrigin(int row) const
{
    int y = GetLayoutMetric(LayoutMetric::ContentTop);
    if (row > LessonRow)
        y += LessonRowCount() * ButtonPitch + RowGap;
    if (row > CategoryRow)
        y += (Settings().TrainerExcludeCategory ? row - TimeRow : row - CategoryRow) * BarRowHeight;
    return {RowLeft, y};
}

TPoint TTrainerForm::ControlsOrigin(int row) const
{
    const TPoint origin = RowOrigin(row);
    return {origin.X + LabelIndent, origin.Y + ControlsDrop};
}

void TTrainerForm::BuildScreen()
{
    CreateBackground();
    AddRowLabels();
    AddLessonButtons();
    AddCategoryButtons();
    PlaceBarRow(TimeRow, TimeBar, timeLabels_, TimeLock, AppMinutePlural);
    PlaceBarRow(CountRow, CountBar, countLabels_, CountLock, AppExercisePlural);
    TimeBar.OnChange = [this] { TimeChanged(); };
    CountBar.OnChange = [this] { CountChanged(); };
    PlaceSummaryRow();
    RestoreOrCollect();
    PrepareShow();
    UpdateTexts(ProjectInterface().GetCourseLanguage());
    BuildNavBar();
    ActivateVoiceCommands();
    StartIntroTimer();
    StartRecognition();
}

void TTrainerForm::LoadRowPictures()
{
    const TCourseSettings& s = Settings();
    const std::array names{s.PictLabelExamLesson, s.PictLabelExamCategory, s.PictLabelExamTime, s.PictLabelExamCount,
                           s.PictLabelExamSummary};
    for (std::size_t row = 0; row < names.size(); ++row) {
        rowPictures_[row] =
            LoadPictureOrPlaceholder(BuildMediaFileName(names[row], ".jpg"), {.Size = RowPictureSize, .Stretch = true})
                .Bitmap;
    }
}

// The rows' pictures lie on the background, which both layouts paint.
void TTrainerForm::CreateBackground()
{
    CreateGround();
    if (rowPictures_.front().IsEmpty())
        LoadRowPictures();
    TCanvas canvas(Background);
    for (int row = 0; row < RowCount; ++row) {
        if (row == CategoryRow && Settings().TrainerExcludeCategory)
            continue;
        const TPoint origin = RowOrigin(row);
        canvas.Draw(origin.X, origin.Y, rowPictures_[std::size_t(row)]);
    }
    Invalidate();
}

void TTrainerForm::AddRowLabels()
{
    const TCourseSettings& s = Settings();
    const std::array ids{s.TrainerLabelLessonCaptionID, s.TrainerLabelCategoryCaptionID, s.TrainerLabelTimeCaptionID,
                         s.TrainerLabelCountCaptionID};
    for (int row = 0; row < RowCount; ++row) {
        TListLabel* label = &SummaryLabel;
        if (row != SummaryRow) {
            label = rowLabels_.emplace_back(std::make_unique<TListLabel>(this)).get();
            label->SetCaption(GetTranslatedText(int(ids[std::size_t(row)])));
        }
        const TPoint origin = RowOrigin(row);
        label->SetFont(GetFont(FontId::TrainerLabel));
        label->KeepBar = true;
        label->SetBounds({origin.X + LabelIndent, origin.Y, Settings().ContentClientWidth - RowLeft,
                          origin.Y + GetFontTextHeight(FontId::TrainerLabel) + 4});
        label->setVisible(row != CategoryRow || !s.TrainerExcludeCategory);
    }
}

void TTrainerForm::AddLessonButtons()
{
    TNodeList lessons;
    Plan().CollectExamLessons(lessons);
    const int rows = LessonRowCount();
    const int columns = (int(lessons.size()) + rows - 1) / rows;
    const int columnWidth = columns > 2 ? NarrowColumn : WideColumn;
    const TPoint origin = ControlsOrigin(LessonRow);
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        auto& button = *LessonButtons.emplace_back(std::make_unique<TRadioButtonEx>(this));
        button.AllowUnchecking = true;
        button.Index = lessons[i]->ID();
        button.SetCaption(TSagiPlan::FormatProxyCaption(lessons[i]->Proxy));
        button.SetBounds(TRect::Bounds(origin.X + int(i) / rows * columnWidth, origin.Y + int(i) % rows * ButtonPitch,
                                       columnWidth - ButtonInset, ButtonHeight));
        button.OnClick = [this] { CollectFromLessons(); };
        button.show();
    }
}

void TTrainerForm::AddCategoryButtons()
{
    TPoint place = ControlsOrigin(CategoryRow);
    for (int category = FirstTrainerCategory; category <= LastTrainerCategory; ++category) {
        auto& button = *(CategoryButtons[std::size_t(category)] = std::make_unique<TRadioButtonEx>(this));
        button.AllowUnchecking = true;
        button.AutoSize = true;
        button.Index = category;
        button.SetCaption(GetCategorySetName(1 << category));
        button.move(place.X, place.Y);
        button.OnClick = [this] { CategoryClick(); };
        button.setVisible(!Settings().TrainerExcludeCategory);
        place.X += button.width() + CategoryGap;
    }
}

// The bar is named for a screen reader by the unit that it sets.
void TTrainerForm::PlaceBarRow(int row, TToolTipTrackBar& bar, TBarRow& labels, QCheckBox& lock, TAppTextID unit)
{
    const TPoint origin = ControlsOrigin(row);
    bar.setGeometry(origin.X, origin.Y, BarSize.Width, BarSize.Height);
    bar.setAccessibleName(GetAppText(unit));
    const TFont small("Arial", BarLabelPoints);
    for (TListLabel* label : {&labels.Minimum, &labels.Maximum}) {
        label->SetFont(small);
        label->SetCaption(label == &labels.Minimum ? "0" : "100");
        label->AdjustSize();
    }
    labels.Minimum.move(origin.X, origin.Y + BarSize.Height);
    labels.Maximum.move(origin.X + BarSize.Width - labels.Maximum.width(), origin.Y + BarSize.Height);
    lock.move(origin.X + BarSize.Width + LockGap, origin.Y + (BarSize.Height - lock.sizeHint().height()) / 2);
    lock.resize(lock.sizeHint());
    labels.LockLabel.SetFont(GetFont(FontId::ExerciseText));
    labels.LockLabel.SetCaption(GetAppText(AppCaptionFixed));
    labels.LockLabel.AdjustSize();
    labels.LockLabel.move(lock.x() + lock.width() + 4, origin.Y + (BarSize.Height - labels.LockLabel.height()) / 2);
    if (&lock == &TimeLock)
        connect(&lock, &QCheckBox::clicked, this, [this] { LockClicked(TimeLock, CountLock, TimeBar, CountBar); });
    else
        connect(&lock, &QCheckBox::clicked, this, [this] { LockClicked(CountLock, TimeLock, CountBar, TimeBar); });
}

// Where the rows of many lessons push the start below the screen, it moves up beside the summary.
TPoint TTrainerForm::StartOrigin() const
{
    const TPoint below = ControlsOrigin(SummaryRow);
    if (below.Y + StartSize <= Settings().ContentClientHeight)
        return below;
    const TPoint row = RowOrigin(SummaryRow);
    return {row.X + LabelIndent + SummaryWidth, row.Y + (SummaryLabel.height() - StartSize) / 2};
}

void TTrainerForm::PlaceSummaryRow()
{
    const TPoint origin = StartOrigin();
    if (origin.Y < ControlsOrigin(SummaryRow).Y)
        SummaryLabel.resize(SummaryWidth - StartLabelGap, SummaryLabel.height());
    StartBox.move(origin.X, origin.Y);
    StartBox.OnClick = [this] { Start(); };
    TFont font("Arial", GetFont(FontId::TrainerLabel).Size(), {}, GetSchemeColor(SchemeColor::AnswerText));
    StartLabel.SetFont(font);
    StartLabel.SetCaption(StartCaption());
    StartLabel.AdjustSize();
    StartLabel.move(origin.X + StartSize + StartLabelGap, origin.Y + (StartSize - StartLabel.height()) / 2);
    StartLabel.setCursor(Qt::PointingHandCursor);
    StartLabel.OnClick = [this] { Start(); };
}

void TTrainerForm::RestoreOrCollect()
{
    const TPlanNode* node = Node();
    frozen_ = node && node->NextSibling();
    const QString text = node ? node->Proxy.TrainerData : QString();
    if (text.isEmpty())
        CollectFromLessons();
    else
        Restore(text);
    // A part that follows the node freezes the choice, even one that was never made.
    if (frozen_)
        Freeze();
}

void TTrainerForm::Restore(const QString& text)
{
    const TTrainerFilter filter = TTrainerFilter::Parse(text);
    Manager.SetFilter(text);
    for (const auto& button : LessonButtons)
        button->SetChecked(Manager.LessonIDs.Contains(button->Index));
    ResetCategories();
    for (int category = FirstTrainerCategory; category <= LastTrainerCategory; ++category)
        CategoryButtons[std::size_t(category)]->SetChecked((unsigned(Manager.CategoryMask) >> category & 1) != 0);
    ResetTrackBars();
    ++trackLock_;
    ++summaryLock_;
    TimeLock.setChecked(filter.TimeLocked);
    CountLock.setChecked(filter.CountLocked && !filter.TimeLocked);
    TimeBar.setEnabled(TimeBar.isEnabled() && !TimeLock.isChecked());
    CountBar.setEnabled(CountBar.isEnabled() && !CountLock.isChecked());
    TimeBar.SetPositionQuietly(ToMinutes(filter.Time));
    CountBar.SetPositionQuietly(filter.Count);
    --summaryLock_;
    --trackLock_;
    count_ = filter.Count;
    time_ = filter.Time;
    UpdateSummary();
}

void TTrainerForm::Freeze()
{
    const auto freeze = [](TRadioButtonEx& button) {
        button.setEnabled(button.Checked());
        button.ReadOnly = true;
    };
    for (const auto& button : LessonButtons)
        freeze(*button);
    for (int category = FirstTrainerCategory; category <= LastTrainerCategory; ++category)
        freeze(*CategoryButtons[std::size_t(category)]);
    for (QWidget* control :
         std::initializer_list<QWidget*>{&TimeLock, &CountLock, &TimeBar, &CountBar, &StartBox, &StartLabel})
        control->setEnabled(false);
    canStart_ = false;
    UpdateStartItem();
}

void TTrainerForm::CollectFromLessons()
{
    Manager.LessonIDs.Clear();
    for (const auto& button : LessonButtons) {
        if (button->Checked())
            Manager.LessonIDs.Add(button->Index);
    }
    Manager.Collect();
    ResetCategories();
    ResetTrackBars();
    UpdateSummary();
}

// A new choice of lessons keeps the categories that were ticked and can still be chosen.
void TTrainerForm::ResetCategories()
{
    for (int category = FirstTrainerCategory; category <= LastTrainerCategory; ++category) {
        TRadioButtonEx& button = *CategoryButtons[std::size_t(category)];
        button.setEnabled(Manager.CategoryCount(category) > 0);
        button.SetChecked(button.isEnabled() && (unsigned(Manager.CategoryMask) >> category & 1) != 0);
    }
}

void TTrainerForm::CategoryClick()
{
    Manager.CategoryMask = 0;
    for (int category = FirstTrainerCategory; category <= LastTrainerCategory; ++category) {
        const TRadioButtonEx& button = *CategoryButtons[std::size_t(category)];
        if (button.isEnabled() && button.Checked())
            Manager.CategoryMask |= 1 << category;
    }
    Manager.Collect();
    ResetTrackBars();
    UpdateSummary();
}

void TTrainerForm::ResetTrackBars()
{
    ++trackLock_;
    const int total = RoundUpToMinute(TTrainerFilterManager::TotalDuration(Manager.Candidates()));
    count_ = 0;
    time_ = 0;
    TimeLock.setChecked(false);
    CountLock.setChecked(false);
    const int candidates = int(Manager.Candidates().size());
    CountBar.setMaximum(candidates);
    CountBar.SetPositionQuietly(0);
    countLabels_.Maximum.SetCaption(QString::number(candidates));
    const int maxMinutes = Round(ToMinutes(total) * TimeHeadroom);
    TimeBar.setMaximum(maxMinutes);
    TimeBar.SetPositionQuietly(0);
    timeLabels_.Maximum.SetCaption(QString::number(maxMinutes));
    for (TBarRow* labels : {&timeLabels_, &countLabels_}) {
        labels->Maximum.AdjustSize();
        const int right = (labels == &timeLabels_ ? TimeBar : CountBar).geometry().right() + 1;
        labels->Maximum.move(right - labels->Maximum.width(), labels->Maximum.y());
    }
    const bool any = candidates > 0;
    for (QWidget* control : std::initializer_list<QWidget*>{
             &TimeBar, &CountBar, &TimeLock, &CountLock, &timeLabels_.Minimum, &timeLabels_.Maximum,
             &timeLabels_.LockLabel, &countLabels_.Minimum, &countLabels_.Maximum, &countLabels_.LockLabel})
        control->setEnabled(any);
    TimeBar.setTickInterval(AdjustTrackBarFrequency(TimeBar.tickInterval(), TimeBar.width(), maxMinutes));
    CountBar.setTickInterval(AdjustTrackBarFrequency(CountBar.tickInterval(), CountBar.width(), candidates));
    --trackLock_;
}

void TTrainerForm::TimeChanged()
{
    if (trackLock_ > 0)
        return;
    time_ = TimeBar.value() * SecondsPerMinute;
    if (CountBar.isEnabled()) {
        Manager.Select(true, time_);
        count_ = int(Manager.Selection().size());
        ++trackLock_;
        CountBar.SetPositionQuietly(count_);
        --trackLock_;
    }
    UpdateSummary();
}

void TTrainerForm::CountChanged()
{
    if (trackLock_ > 0)
        return;
    count_ = CountBar.value();
    Manager.Select(false, count_);
    if (TimeBar.isEnabled()) {
        time_ = RoundUpToMinute(TTrainerFilterManager::TotalDuration(Manager.Selection()));
        ++trackLock_;
        TimeBar.SetPositionQuietly(ToMinutes(time_));
        --trackLock_;
    }
    UpdateSummary();
}

// At most one of the two is locked, and a locked value stays as it is while the other bar moves.
void TTrainerForm::LockClicked(QCheckBox& clicked, QCheckBox& other, TToolTipTrackBar& bar, TToolTipTrackBar& otherBar)
{
    RestartIdleTimer();
    bar.setEnabled(!clicked.isChecked());
    if (clicked.isChecked()) {
        other.setChecked(false);
        otherBar.setEnabled(true);
    }
}

void TTrainerForm::UpdateSummary()
{
    const int minutes = ToMinutes(time_);
    SummaryLabel.SetCaption(Format("%d %s | %d %s", minutes,
                                   GetAppText(minutes == 1 ? AppMinuteSingular : AppMinutePlural), count_,
                                   GetAppText(count_ == 1 ? AppExerciseSingular : AppExercisePlural)));
    if (summaryLock_ > 0)
        return;
    canStart_ = count_ >= 1;
    StartBox.setEnabled(canStart_);
    StartLabel.setEnabled(canStart_);
    UpdateStartItem();
}

void TTrainerForm::UpdateStartItem()
{
    EnableBarItem(Command::StartExam, canStart_);
}

void TTrainerForm::Start()
{
    if (canStart_ && !frozen_)
        CloseWithResult(ResultCode::StartExam);
}

void TTrainerForm::StoreNodeData()
{
    TChoiceForm::StoreNodeData();
    TTrainerFilter filter;
    for (const auto& button : LessonButtons) {
        if (button->Checked())
            filter.LessonIDs.Add(button->Index);
    }
    filter.CategoryMask = Manager.CategoryMask;
    filter.Time = time_;
    filter.TimeLocked = TimeLock.isChecked();
    filter.Count = count_;
    filter.CountLocked = CountLock.isChecked();
    KeepChoice(&TNodeProxy3::TrainerData, filter.Text());
}

void TTrainerForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    if (OpenChildOrPlayComment(command))
        return;
    // Next starts the exam once it can start, in both layouts: the classic bar's hidden start item only carries that
    // state, and the face-lift bar, which has no such item, gives the same arrow the same meaning.
    if (command == Command::StartExam)
        Start();
    else if (command == Command::Next && canStart_)
        CloseWithResult(ResultCode::StartExam);
    else
        TChoiceForm::HandleCommand(command);
}

void TTrainerForm::BuildNavBar()
{
    TChoiceForm::BuildNavBar();
    if (const TPlanNode* node = Node(); !Settings().FaceLiftStyle) {
        TNavBar& bar = GetNavBar();
        TNavBarItem start = ClassicTextItem(Command::StartExam);
        start.Visible = false;
        start.Enabled = false;
        bar.AddItem(start);
        AddClassicNodeItems(bar, node);
    }
    UpdateStartItem();
    for (const Command command : {Command::Help, Command::RepeatComment, Command::RepeatCommentTranslated})
        AddVoiceCommand(command);
    ShowCourseStill();
}

QString TTrainerForm::GetHelpContext()
{
    return Settings().HelpContextExamTrainer;
}

void TTrainerForm::PlayIntro()
{
    if (!frozen_ && !Settings().MyExamTrainingSettingIntro.isEmpty())
        VideoManager().PlaySequence(Settings().MyExamTrainingSettingIntro, SequenceOption::SkipIfSameAsLast);
}
