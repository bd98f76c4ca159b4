// The frame of the screens on which the learner makes a choice that is kept on the node and leads on with one command
// of the bar: the course planner and the exam trainer. Each shows an instruction over a background that carries the
// pictures of its rows.
#pragma once

#include "base/VekClasses.h"
#include "plan/model/SagiPlanTypes3.h"
#include "screens/base/VekForms.h"

class TChoiceForm : public TVekForm
{
public:
    using TVekForm::TVekForm;

    // Keeps the learner's choice, and builds the bar again.
    void Rebuild() override;
    void UpdateTexts(TLanguage language) override;

protected:
    // Takes the node, loads the instruction's text and builds the screen.
    void SetUpChoice(int parentID, int id, int instructionID);
    virtual void BuildScreen() = 0;
    // Writes the choice's text into the node's field, as a change of the plan, when it differs from what is there.
    void KeepChoice(QString TNodeProxy3::*field, const QString& text);
    void EnableBarItem(Command command, bool enabled);
    // The ground that both layouts paint under the rows' pictures.
    void CreateGround();

    void PaintScreen() override;
    TColor GetBackgroundColor() const override;
    bool PreviewKey(QKeyEvent& event) override;

private:
    TMultiLangText instructionText_;
};
