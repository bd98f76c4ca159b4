#include "frame/dialogs/BranchSelection.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/course/TextMarkup.h"
#include "frame/dialogs/DialogButtons.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int ColumnCount = 2;
constexpr QSize LeastSize{318, 188};

QLabel* InfoLabel(int index, bool bold)
{
    auto* label = new QLabel(GetDelimitedItem(Settings().BranchSelectionInfo, index));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TBranchSelectionForm::TBranchSelectionForm()
{
    setWindowTitle(FrameState().AppTitle);
    setPalette(QPalette(palette().button().color(), Qt::white));
    setMinimumSize(LeastSize);

    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    const std::vector<TBranch>& branches = Settings().BranchList;
    const int rows = (int(branches.size()) + ColumnCount - 1) / ColumnCount;
    for (int index = 0; index < std::ssize(branches); ++index) {
        auto* choice = new QRadioButton(branches[index].Name);
        choices_.addButton(choice, index);
        grid->addWidget(choice, index % rows, index / rows);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel(0, true));
    layout->addWidget(InfoLabel(1, false));
    layout->addWidget(group);
    QPushButton* okay = AddDialogButtons(*this, *layout);
    connect(&choices_, &QButtonGroup::idToggled, okay, [okay] { okay->setEnabled(true); });
}

int TBranchSelectionForm::ChosenBranch() const
{
    return Settings().BranchList.at(choices_.checkedId()).NodeID;
}
