#include "screens/base/ChoiceForm.h"

#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Canvas.h"
#include "widgets/InstructionPanel.h"
#include "widgets/NavBar.h"

void TChoiceForm::SetUpChoice(int parentID, int id, int instructionID)
{
    ParentID = parentID;
    ID = id;
    InstructionPanel = new TInstructionPanel(this);
    instructionText_.LoadText(instructionID);
    RunSetup([this] { BuildScreen(); });
}

void TChoiceForm::Rebuild()
{
    RebuildBarAndTexts();
}

void TChoiceForm::UpdateTexts(TLanguage language)
{
    ShowTexts(instructionText_, language);
}

void TChoiceForm::KeepChoice(QString TNodeProxy3::*field, const QString& text)
{
    TPlanNode* node = Node();
    if (!node || text == node->Proxy.*field)
        return;
    const TPlanTree::TUpdate update(Plan());
    node->Proxy.*field = text;
}

void TChoiceForm::EnableBarItem(Command command, bool enabled)
{
    GetNavBar().ChangeItem(command, [enabled](TNavBarItem& item) { item.Enabled = enabled; });
}

void TChoiceForm::CreateGround()
{
    if (Settings().FaceLiftStyle) {
        TVekForm::CreateBackground();
        return;
    }
    Background = TBitmap::ForScreen(Settings().ContentClientWidth, Settings().ContentClientHeight);
    TCanvas canvas(Background);
    DrawClassicGround(canvas, GetSchemeColor(SchemeColor::Background));
    // In every style.
    DrawHeaderRules(canvas);
}

void TChoiceForm::PaintScreen()
{
    PaintBackground();
}

TColor TChoiceForm::GetBackgroundColor() const
{
    return GetSchemeColor(SchemeColor::Background);
}

bool TChoiceForm::PreviewKey(QKeyEvent& event)
{
    return StopCommentsOnEscape(event);
}
