#include "plan/window/ExamDefinitionViewer.h"

#include "base/program/AppTexts.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Scores.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/PostedCall.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/gui/QtConvert.h"
#include "widgets/NavBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMargins>
#include <QPainter>
#include <QSlider>

namespace {

constexpr int SelectionDelayMs = 500;
constexpr int BandHeight = 20;
constexpr int NavBarHeight = 26;
constexpr int MinimumWidth = 340;
constexpr QMargins ControlMargins{8, BandHeight + 6, 8, 4};

} // namespace

TExamDefinitionViewer::TExamDefinitionViewer(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), countBox_(new QCheckBox(this)),
      durationBox_(new QCheckBox(this)), countSlider_(new QSlider(Qt::Horizontal, this)),
      durationSlider_(new QSlider(Qt::Horizontal, this)), countLabel_(new QLabel(this)),
      durationLabel_(new QLabel(this)), summary_(new QLabel(this)), navBar_(new TNavBar(this))
{
    setObjectName("ExamDefinitionViewer");
    LayOutControls();
    ConnectControls();
    BuildNavBar();
    setMinimumWidth(MinimumWidth);
}

// The categories in two columns, then the count and the duration, each a box, a slider and its value, then the
// summary and the bar.
void TExamDefinitionViewer::LayOutControls()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(ControlMargins);
    for (int category = TExamDefinition::FirstCategory; category <= TExamDefinition::LastCategory; ++category) {
        QCheckBox* box = categories_[std::size_t(category)] = new QCheckBox(this);
        box->setObjectName(Format("Category%d", category));
        grid->addWidget(box, (category - 1) / 2, (category - 1) % 2 * 2, 1, 2);
        connect(box, &QCheckBox::toggled, this, [this] { CategoryChanged(); });
    }
    countBox_->setObjectName("CountBox");
    durationBox_->setObjectName("DurationBox");
    countSlider_->setObjectName("CountSlider");
    durationSlider_->setObjectName("DurationSlider");
    summary_->setObjectName("Summary");
    grid->addWidget(countBox_, 3, 0);
    grid->addWidget(countSlider_, 3, 1, 1, 2);
    grid->addWidget(countLabel_, 3, 3);
    grid->addWidget(durationBox_, 4, 0);
    grid->addWidget(durationSlider_, 4, 1, 1, 2);
    grid->addWidget(durationLabel_, 4, 3);
    grid->addWidget(summary_, 5, 0, 1, 4);
    navBar_->setFixedHeight(NavBarHeight);
    grid->addWidget(navBar_, 6, 0, 1, 4);
}

void TExamDefinitionViewer::ConnectControls()
{
    connect(countSlider_, &QSlider::valueChanged, this, [this] { CountChanged(); });
    connect(durationSlider_, &QSlider::valueChanged, this, [this] { DurationChanged(); });
    connect(countBox_, &QCheckBox::clicked, this, [this] { ModeChanged(countBox_); });
    connect(durationBox_, &QCheckBox::clicked, this, [this] { ModeChanged(durationBox_); });
    timer_.setInterval(SelectionDelayMs);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { ApplySelection(); });
}

void TExamDefinitionViewer::BuildNavBar()
{
    navBar_->AddItem({.ID = Command::Next, .Align = naRight});
    // The course gives this command no caption of its own; it acts as the accept command.
    navBar_->AddItem({.ID = Command::Label, .Align = naRight, .Visible = false});
    navBar_->AddItem({.ID = Command::Help});
    navBar_->OnItemClick = [this](const TNavBarItem& item) {
        if (item.ID == Command::Help) {
            if (OnHelp)
                OnHelp();
        } else {
            CloseWith(true);
        }
    };
}

TExamDefinitionViewer::~TExamDefinitionViewer() = default;

void TExamDefinitionViewer::Setup()
{
    setWindowTitle(WithoutMnemonics(GetAppText(AppDefineExamCaption)));
    countBox_->setText(GetAppText(AppExamExercisesCaption));
    durationBox_->setText(GetAppText(AppExamDurationCaption));
    navBar_->ChangeItem(Command::Next, [](TNavBarItem& item) { item.Caption = GetAppText(AppExamCaption); });
    navBar_->ChangeItem(Command::Help, [](TNavBarItem& item) { item.Caption = GetAppText(AppMenuHelp); });
}

void TExamDefinitionViewer::Reset(TSagiPlan& plan, TPlanNode& examExercises)
{
    ++updating_;
    const TScopeExit done([this] { --updating_; });
    timer_.stop();
    EnableAccept(false);
    definition_ = std::make_unique<TExamDefinition>(plan, examExercises);
    definition_->CollectCandidates();
    SetExamDuration(0);
    countSlider_->setValue(0);
    // Cleared first, as the sliders are free or not by them.
    countBox_->setChecked(false);
    durationBox_->setChecked(false);
    UpdateSliders();
    UpdateCategoryBoxes();
    ShowSummary();
    adjustSize();
}

void TExamDefinitionViewer::SetExamDuration(int seconds)
{
    if (TPlanNode* exam = definition_ ? definition_->ExamFolder() : nullptr)
        exam->Proxy.ExamDuration = seconds;
}

void TExamDefinitionViewer::UpdateCategoryBoxes()
{
    ++updating_;
    const TScopeExit done([this] { --updating_; });
    for (int category = TExamDefinition::FirstCategory; category <= TExamDefinition::LastCategory; ++category) {
        QCheckBox* box = categories_[std::size_t(category)];
        const int count = definition_->CandidateCount(category);
        box->setText(Format("%s (%d)", GetCategoryName(category), count));
        box->setChecked(definition_->IsChosen(category));
        box->setEnabled(count > 0);
    }
}

void TExamDefinitionViewer::UpdateSliders()
{
    ++updating_;
    const TScopeExit done([this] { --updating_; });
    const int count = countSlider_->value();
    countSlider_->setMaximum(definition_->MaximumCount());
    countSlider_->setValue(std::min(count, definition_->MaximumCount()));
    countLabel_->setText(QString::number(definition_->MaximumCount()));
    durationSlider_->setMaximum(definition_->MaximumMinutes());
    durationSlider_->setValue(0);
    durationLabel_->setText(QString::number(definition_->MaximumMinutes()));
    countSlider_->setEnabled(!durationBox_->isChecked());
    durationSlider_->setEnabled(!countBox_->isChecked());
}

void TExamDefinitionViewer::ShowSummary()
{
    const TPlanNode* exam = definition_ ? definition_->ExamFolder() : nullptr;
    summary_->setText(exam ? ExamSummary(exam->Proxy.ExamDuration, int(definition_->Selection().size())) : QString());
}

void TExamDefinitionViewer::CategoryChanged()
{
    if (updating_ || !definition_)
        return;
    for (int category = TExamDefinition::FirstCategory; category <= TExamDefinition::LastCategory; ++category)
        definition_->Choose(category, categories_[std::size_t(category)]->isChecked());
    definition_->CollectCandidates();
    UpdateSliders();
    UpdateCategoryBoxes();
    definition_->SelectByCount(countSlider_->value());
    ShowSummary();
    timer_.start();
}

void TExamDefinitionViewer::DurationChanged()
{
    if (updating_ || !definition_)
        return;
    if (durationBox_->isChecked()) {
        SetExamDuration(durationSlider_->value() * SecondsPerMinute);
        definition_->SelectByDuration(durationSlider_->value() * SecondsPerMinute);
        ++updating_;
        countSlider_->setValue(int(definition_->Selection().size()));
        --updating_;
        timer_.start();
    }
    ShowSummary();
}

void TExamDefinitionViewer::CountChanged()
{
    if (updating_ || !definition_)
        return;
    definition_->SelectByCount(countSlider_->value());
    if (countBox_->isChecked()) {
        SetExamDuration(definition_->SelectionSeconds());
        ++updating_;
        durationSlider_->setValue(definition_->SelectionSeconds() / SecondsPerMinute);
        --updating_;
    }
    timer_.start();
    ShowSummary();
}

void TExamDefinitionViewer::ModeChanged(QCheckBox* chosen)
{
    QCheckBox* other = chosen == countBox_ ? durationBox_ : countBox_;
    if (chosen->isChecked())
        other->setChecked(false);
    countSlider_->setEnabled(!durationBox_->isChecked());
    durationSlider_->setEnabled(!countBox_->isChecked());
}

void TExamDefinitionViewer::ApplySelection()
{
    timer_.stop();
    if (!definition_ || !definition_->ExamFolder())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TScopeExit restore([] { QGuiApplication::restoreOverrideCursor(); });
    definition_->Apply();
    EnableAccept(definition_->ExamFolder()->ChildCount() > 0);
    if (OnChanged)
        OnChanged();
}

void TExamDefinitionViewer::EnableAccept(bool on)
{
    SetNavItemEnabled(*navBar_, Command::Next, on);
    SetNavItemEnabled(*navBar_, Command::Label, on);
}

void TExamDefinitionViewer::CloseWith(bool accepted)
{
    if (!isVisible())
        return;
    hide();
    timer_.stop();
    TPlanNode* exam = definition_ ? definition_->ExamFolder() : nullptr;
    if (accepted && exam && exam->FirstChild() && OnOpen)
        OnOpen(*exam->FirstChild());
    definition_.reset();
}

void TExamDefinitionViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, ToQColor(GetSchemeColor(SchemeColor::ViewerBand)));
    band.setColorAt(1, ToQColor(GetSchemeColor(SchemeColor::ViewerFill)));
    painter.fillRect(0, 0, width(), BandHeight, band);
    painter.setPen(ToQColor(GetSchemeColor(SchemeColor::NavBar)));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font("Arial", 8, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, 0, width() - 16, BandHeight), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}

void TExamDefinitionViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return CloseWith(false);
    QWidget::keyPressEvent(event);
}

void TExamDefinitionViewer::mousePressEvent(QMouseEvent* event)
{
    dragStart_ = event->position().y() < BandHeight ? event->globalPosition().toPoint() - pos() : QPoint(-1, -1);
}

void TExamDefinitionViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (dragStart_ != QPoint(-1, -1) && event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragStart_);
}

bool TExamDefinitionViewer::event(QEvent* event)
{
    // Like a menu, the window goes when the learner turns elsewhere.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        QMetaObject::invokeMethod(this, PostedCall([this] { CloseWith(false); }), Qt::QueuedConnection);
    return QWidget::event(event);
}
