#include "frame/dialogs/MsgLog.h"

#include "base/BFMisc.h"
#include "platform/core/Format.h"
#include "platform/gui/Application.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QRegularExpression>
#include <QShortcut>

namespace {

constexpr QSize WindowSize{480, 160};

// In the order of LogKind; the last kind has none.
constexpr std::array KindPictures = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                     QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};

// A text of several lines, such as a change record of the plan, takes one row, with the blanks of each line kept.
QString OneRow(QString text)
{
    static const QRegularExpression lineBreak("\\r\\n|\\r|\\n");
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text.replace(lineBreak, " ");
}

} // namespace

TMessageLogForm::TMessageLogForm() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Message Log");
    setAttribute(Qt::WA_ShowWithoutActivating);
    const TRect area = ScreenWorkArea();
    setGeometry({{area.Right - WindowSize.width(), area.Bottom - WindowSize.height()}, WindowSize});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(&lines_);
    layout->addWidget(&status_);

    lines_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines_.setUniformItemSizes(true);
    lines_.setIconSize({16, 16});
    lines_.setContextMenuPolicy(Qt::ActionsContextMenu);
    lines_.QWidget::addAction("Clear", [this] {
        lines_.clear();
        UpdateStatus();
    });
    connect(&lines_, &QListWidget::itemSelectionChanged, this, [this] { UpdateStatus(); });
    new QShortcut(QKeySequence("Ctrl+C"), this, [this] { CopySelected(false); });
    new QShortcut(QKeySequence("Ctrl+Shift+C"), this, [this] { CopySelected(true); });
}

void TMessageLogForm::AddMessage(const QString& text, std::int64_t data, LogKind kind)
{
    auto* line = new QListWidgetItem(OneRow(text), &lines_);
    line->setData(Qt::UserRole, qlonglong(data));
    if (std::size_t(kind) < KindPictures.size())
        line->setIcon(style()->standardIcon(KindPictures[std::size_t(kind)]));
    lines_.scrollToBottom();
    UpdateStatus();
}

void TMessageLogForm::CopySelected(bool data) const
{
    QStringList texts;
    for (int row = 0; row < lines_.count(); ++row)
        if (const QListWidgetItem* line = lines_.item(row); line->isSelected())
            texts << line->data(data ? Qt::UserRole : Qt::DisplayRole).toString();
    QGuiApplication::clipboard()->setText(texts.join(data ? u',' : u'\n'));
}

void TMessageLogForm::UpdateStatus()
{
    const qsizetype selected = lines_.selectedItems().size();
    status_.showMessage(Format("%d item%s %s", lines_.count(), PluralSuffix(lines_.count()),
                               selected > 0 ? Format("(%d selected)", selected) : QString()));
}

TMessageLog::TMessageLog()
{
    SetLogSink([this](const QString& text, std::int64_t data, LogKind kind) {
        if (!form_)
            form_ = std::make_unique<TMessageLogForm>();
        form_->show();
        form_->AddMessage(text, data, kind);
    });
}

TMessageLog::~TMessageLog()
{
    SetLogSink({});
}
