#include "screens/exercise/GrammarPanels.h"

#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "screens/base/VekForms.h"
#include "widgets/NavBar.h"
#include "widgets/ShadowViewer.h"

namespace {

constexpr int Gap = 20;
constexpr TRect FaceLiftLinkArea = TRect::Bounds(10, 118, 840, 666);
// A face-lift viewer from here on has room for a linked text on its left.
constexpr int RoomOnLeftFrom = 300;
constexpr TRect ClassicLinkArea = TRect::Bounds(0, 0, 619, 800);
constexpr TPoint HighestClassicLink{100, 120};

TLanguage GrammarLanguage()
{
    const TExerciseInterface& exercise = ExerciseInterface();
    const bool inCourseLanguage = Settings().GrammarCourseLanguage ||
                                  (Settings().NoStaticGrammarInCourseLanguage && exercise.IsStaticGrammarHidden()) ||
                                  exercise.HasOption(ExerciseOption::GrammarInCourseLanguage);
    return inCourseLanguage ? ProjectInterface().GetCourseLanguage() : ProjectInterface().GetTranslationLanguage();
}

TGrammarLook GrammarLook()
{
    const bool onCommand = ExerciseInterface().IsStaticGrammarHidden();
    return {.Padded = Settings().FaceLiftStyle && onCommand, .Shadowed = !Settings().FaceLiftStyle && !onCommand};
}

} // namespace

TGrammarPanels::TGrammarPanels(TVekForm& screen) : screen_(screen), viewer_(&screen), linked_(&screen)
{
    // A link in the second viewer replaces the text that was clicked, so that click has to end first.
    viewer_.OnLink = linked_.OnLink = [this](int textID) {
        QTimer::singleShot(0, &linked_, [this, textID] { ShowLinkedGrammar(textID); });
    };
}

void TGrammarPanels::PlaceGrammarViewer(int textID)
{
    viewer_.hide();
    viewer_.SetMarked(false);
    placement_ = Placement::None;
    if (textID == 0)
        return;
    if (ExerciseInterface().IsStaticGrammarHidden()) {
        viewer_.LoadGrammar(textID, GrammarLanguage(), {}, GrammarLook());
        placement_ = Placement::Popup;
        return;
    }
    const TRect layout = ExerciseInterface().Current().Layout.Grammar;
    viewer_.LoadGrammar(textID, GrammarLanguage(), layout.Size(), GrammarLook());
    viewer_.move(layout.Left, std::max(layout.Top, Settings().MinGrammarTop));
    viewer_.show();
    if (Settings().GrammarAlwaysOnTop)
        viewer_.raise();
    placement_ = Placement::Static;
}

TRect TGrammarPanels::StaticBounds() const
{
    return placement_ == Placement::Static ? viewer_.BoundsRect() : TRect{};
}

void TGrammarPanels::ShowGrammarPopup(Command command)
{
    if (placement_ == Placement::Popup && viewer_.isHidden())
        PopUp(viewer_, PopupPosition(command));
}

TPoint TGrammarPanels::PopupPosition(Command command) const
{
    const int rightmost = Settings().ContentClientWidth - viewer_.width();
    if (Settings().FaceLiftStyle)
        return {rightmost - 1, ContentPanelTop + 1};
    TNavBar& bar = screen_.GetNavBar();
    const TNavBarItem* item = Settings().MorvaneStyle ? bar.FindItemByID(command) : nullptr;
    return {item ? std::min(bar.x() + item->DisplayRect.Left, rightmost) : rightmost,
            Settings().SagiPlanDocked ? bar.height() + 2 : ClassicNavBarHeight + 1};
}

void TGrammarPanels::ShowLinkedGrammar(int textID)
{
    linked_.LoadGrammar(textID, GrammarLanguage(), {}, GrammarLook());
    PopUp(linked_, LinkedBounds(linked_.BoundsRect().Size()).TopLeft());
}

TRect TGrammarPanels::LinkedBounds(TSize size) const
{
    const TRect source = viewer_.BoundsRect();
    if (!Settings().FaceLiftStyle) {
        const int top = std::max(source.Bottom - Gap - size.Height, HighestClassicLink.Y);
        return KeepRectInside(ClassicLinkArea.Intersected(screen_.ClientRect()),
                              TRect::Bounds({HighestClassicLink.X, top}, size));
    }
    const TPoint position = source.Left >= RoomOnLeftFrom ? TPoint{source.Left - size.Width - Gap, source.Top}
                                                          : TPoint{source.Right + Gap, source.Bottom - size.Height};
    return KeepRectInside(FaceLiftLinkArea.Intersected(screen_.ClientRect()), TRect::Bounds(position, size));
}

void TGrammarPanels::PopUp(TGrammarViewer& viewer, TPoint position)
{
    OnPopup(true);
    viewer.move(ToQPoint(position));
    viewer.show();
    viewer.raise();
}

void TGrammarPanels::HidePopups()
{
    const bool viewerPoppedUp = placement_ == Placement::Popup && !viewer_.isHidden();
    if (!viewerPoppedUp && linked_.isHidden())
        return;
    if (viewerPoppedUp)
        viewer_.hide();
    linked_.hide();
    OnPopup(false);
}

bool TGrammarPanels::IsText(const QObject& object) const
{
    return object.parent() == &viewer_ || object.parent() == &linked_;
}
