#include "screens/results/Results.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/PrjIF.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "screens/base/NavItems.h"
#include "widgets/InstructionPanel.h"

namespace {

constexpr int HoverIntervalMs = 1200;

} // namespace

void TResultsForm::Setup(int parentID, int id)
{
    ParentID = parentID;
    ID = id;
    InstructionPanel = new TInstructionPanel(this);
    hoverTimer_.setInterval(HoverIntervalMs);
    hoverTimer_.callOnTimeout(WhileOpen([this] { RestartIdleTimer(); }));
    RunSetup([this] { BuildPage(); });
}

void TResultsForm::Rebuild()
{
    TVekForm::Rebuild();
    RunSetup([this] { BuildPage(); });
    Invalidate();
}

QString TResultsForm::Property(const QString& name) const
{
    return AnsiToWide(ProjectInterface().GetUnitProperty(ID, ParentID, WideToAnsi(name)));
}

void TResultsForm::BuildPage()
{
    hoverTimer_.stop();
    pageControls_.clear();
    CreateBackground();
    TCanvas canvas(Background);
    if (!Settings().FaceLiftStyle)
        DrawClassicGround(canvas, GetSchemeColor(SchemeColor::Background));
    LoadInstruction();
    DrawPage(canvas);
    BuildNavBar();
    UpdateTexts(ProjectInterface().GetCourseLanguage());
    ActivateVoiceCommands();
    StartIntroTimer();
    StartRecognition();
}

void TResultsForm::LoadInstruction()
{
    instructionText_.Clear();
    instructionText_.LoadText(StrToIntDef(TSagiPlan::GetInheritedPropText(Node(), "Instruction"), 0));
    firstStart_ = std::exchange(FrameState().FirstRun, false);
}

void TResultsForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    TNavBar& bar = GetNavBar();
    if (!Settings().FaceLiftStyle) {
        bar.AddItem(ClassicTextItem(Command::Print));
        AddClassicNodeItems(bar, Node(), TUpCaption::Name);
    } else if (!FrameState().ThumbnailMode) {
        bar.AddItem(CreateStandardNavItem(GetLayoutMetric(LayoutMetric::NavSpacerWidth)));
        TNavBarItem print = FaceLiftTextItem(Command::Print);
        print.CaptionMargin = 0;
        bar.AddItem(std::move(print));
    }
    for (const Command command : {Command::Help, Command::Up, Command::RepeatComment, Command::RepeatCommentTranslated})
        AddVoiceCommand(command);
    ShowCourseStill();
}

void TResultsForm::UpdateTexts(TLanguage language)
{
    ShowTexts(instructionText_, language);
    // On the learner's very first start the instruction is given in the learner's own language.
    if (std::exchange(firstStart_, false))
        InstructionPanel->SetInstruction(instructionText_.GetStrings(ProjectInterface().GetTranslationLanguage()));
}

void TResultsForm::PlayIntro()
{
    if (const QString intro = Property("INTRO"); !intro.isEmpty())
        VideoManager().PlaySequence(intro, SequenceOption::SkipIfSameAsLast);
    else
        StopMedia(true, true);
}

void TResultsForm::PaintScreen()
{
    PaintBackground();
    // In every style.
    DrawHeaderRules(Canvas());
}

void TResultsForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    if (OpenChildOrPlayComment(command))
        return;
    if (command == Command::Print)
        Host().PrintCurrentNode();
    else
        TVekForm::HandleCommand(command);
}

bool TResultsForm::PreviewKey(QKeyEvent& event)
{
    return StopCommentsOnEscape(event);
}

// Whatever is no web or mail address is subject to the limits on a course's documents.
void TResultsForm::OpenProductPage(const QString& code)
{
    RestartIdleTimer();
    hoverTimer_.stop();
    const QString address = Settings().ProductInfoBaseUrl + code;
    if (QStringList{"http", "https", "mailto"}.contains(address.section(u':', 0, 0), Qt::CaseInsensitive))
        Host().ShowURL(address);
    else if (!address.isEmpty())
        Host().OpenDocument(address);
}
