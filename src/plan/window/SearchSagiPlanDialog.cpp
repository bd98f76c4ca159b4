#include "plan/window/SearchSagiPlanDialog.h"

#include "base/program/AppTexts.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/PlanSearch.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

constexpr QSize LeastSize{380, 320};
constexpr QSize FirstSize{440, 320};
constexpr int ResultMargin = 6;

// Looks its node and folder up when it is shown, since the plan may change while the window is open: their captions
// follow a rename or another language. A node that is gone keeps the caption it was found with.
class TResultItem : public QListWidgetItem
{
public:
    TResultItem(TSagiPlan& plan, const TPlanNode& node)
        : plan_(plan), key_(node.Key()), caption_(TSagiPlan::GetNodeCaption(&node, CaptionFlag::Prefix))
    {}

    QVariant data(int role) const override
    {
        if (role != Qt::DisplayRole)
            return QListWidgetItem::data(role);
        const TPlanNode* node = plan_.FindNode(key_);
        const TPlanNode* parent = plan_.FindNodeByID(key_.ParentID);
        return Format("%s · %s", node ? TSagiPlan::GetNodeCaption(node, CaptionFlag::Prefix) : caption_,
                      parent ? TSagiPlan::GetNodeCaption(parent, CaptionFlag::Prefix) : "?");
    }

private:
    TSagiPlan& plan_;
    TPlanNodeKey key_;
    QString caption_;
};

} // namespace

TSearchForm::TSearchForm(TSagiPlan& plan, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), plan_(plan), searchForLabel_(new QLabel),
      searchTextEdit_(new QLineEdit), searchAgainButton_(new QPushButton), cancelButton_(new QPushButton),
      selectionCheckBox_(new QCheckBox), wholeWordsCheckBox_(new QCheckBox), searchResultLabel_(new QLabel),
      resultList_(new QListWidget)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(searchForLabel_, 0, 0);
    grid->addWidget(searchTextEdit_, 0, 1);
    grid->addWidget(searchAgainButton_, 0, 2);
    grid->addWidget(selectionCheckBox_, 1, 1);
    grid->addWidget(cancelButton_, 1, 2);
    grid->addWidget(wholeWordsCheckBox_, 2, 1);
    grid->addWidget(resultList_, 3, 0, 1, 3);
    // Over the empty list, so that the list keeps its place when the text comes and goes.
    auto* overList = new QVBoxLayout(resultList_->viewport());
    overList->setContentsMargins({});
    overList->addWidget(searchResultLabel_, 0, Qt::AlignTop);
    setMinimumSize(LeastSize);
    resize(FirstSize);

    resultList_->setUniformItemSizes(true);
    searchAgainButton_->setDefault(true);
    searchResultLabel_->setTextFormat(Qt::PlainText);
    searchResultLabel_->setWordWrap(true);
    searchResultLabel_->setMargin(ResultMargin);
    searchResultLabel_->setEnabled(false);
    searchResultLabel_->hide();

    connect(searchAgainButton_, &QPushButton::clicked, this, &TSearchForm::Search);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(searchTextEdit_, &QLineEdit::textChanged, searchResultLabel_, &QWidget::hide);
    connect(selectionCheckBox_, &QCheckBox::clicked, searchResultLabel_, &QWidget::hide);
    connect(resultList_, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = resultList_->currentRow();
        if (TPlanNode* node = row >= 0 && row < std::ssize(results_) ? plan_.FindNode(results_[row]) : nullptr)
            OnNodeChosen(*node);
    });
    UpdateTexts();
}

void TSearchForm::UpdateTexts()
{
    setWindowTitle(WithoutMnemonics(GetAppText(AppSearchCaption)));
    searchForLabel_->setText(GetAppText(AppSearchForCaption));
    searchForLabel_->setBuddy(searchTextEdit_);
    searchAgainButton_->setText(GetAppText(AppSearchAgainButton));
    cancelButton_->setText(GetAppText(AppCancelButton));
    selectionCheckBox_->setText(GetAppText(AppScopeSelectionCaption));
    wholeWordsCheckBox_->setText(GetAppText(AppSearchWholeWordsCaption));
}

void TSearchForm::RefreshRows()
{
    resultList_->viewport()->update();
}

void TSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    searchTextEdit_->setFocus();
    searchTextEdit_->selectAll();
}

bool TSearchForm::FindAgain()
{
    if (searchTextEdit_->text().isEmpty())
        return false;
    Search();
    show();
    activateWindow();
    return true;
}

void TSearchForm::Search()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard(QApplication::restoreOverrideCursor);
    const TNodeTest matches = [this](const TPlanNode& node) {
        return &node != &plan_.Root() && &node != plan_.GetFirstPlanNode() &&
               NodeMatchesSearch(node, searchTextEdit_->text(), wholeWordsCheckBox_->isChecked());
    };
    ShowResults(selectionCheckBox_->isChecked() ? plan_.CollectSelected(matches) : plan_.Root().Collect(matches));
}

void TSearchForm::ShowResults(const TNodeList& nodes)
{
    results_.clear();
    resultList_->clear();
    for (const TPlanNode* node : nodes) {
        results_.push_back(node->Key());
        resultList_->addItem(new TResultItem(plan_, *node));
    }
    searchResultLabel_->setText(Format(GetAppText(AppSearchNotFound), searchTextEdit_->text()));
    searchResultLabel_->setVisible(nodes.empty());
}
