// Lets a new learner choose one of the course's branches, those of the setting "BranchSelectionItems".
#pragma once

#include <QButtonGroup>
#include <QDialog>

class TBranchSelectionForm : public QDialog
{
public:
    TBranchSelectionForm();

    // Its node's ID, once the dialog has been accepted.
    int ChosenBranch() const;

private:
    QButtonGroup choices_;
};
