#include "frame/dialogs/ProfileOpenDialog.h"

#include "base/images/ImageMod.h"
#include "coursedata/course/TextIF.h"
#include "frame/dialogs/DialogButtons.h"
#include "frame/profile/ZippedProfile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace {

enum Column
{
    NameColumn,
    UserColumn
};

constexpr int PathRole = Qt::UserRole;

constexpr QSize DialogSize{708, 441};
constexpr QSize ToolIconSize{32, 32};
constexpr int FolderIndentation = 12;
// The folder tree and the list of files beside it, and the list's column of file names.
constexpr int TreeWidth = 242;
constexpr int ListWidth = 461;
constexpr int NameColumnWidth = 200;

struct TProfileInfo
{
    QString DisplayName;
    bool FitsCourse = false; // drawn black
    bool CanOpen() const { return FitsCourse && !DisplayName.isEmpty(); }
};

bool IsProfileFile(const QFileInfo& file)
{
    return file.isFile() && SameText(file.suffix(), "zip");
}

// Throws what keeps the file from being read.
TProfileInfo ReadProfileInfo(const QFileInfo& file)
{
    const TZippedProfile profile(file.filePath());
    const QString name = profile.IsTemplate() ? profile.Name() : profile.UserName();
    return {name, profile.FitsCourse()};
}

// The list only marks a file that cannot be read; the learner hears why on selecting it.
TProfileInfo ListedProfileInfo(const QFileInfo& file)
{
    if (!IsProfileFile(file))
        return {};
    try {
        return ReadProfileInfo(file);
    } catch (const Exception&) {
        return {"?"};
    }
}

QIcon StoredIcon(const QString& name)
{
    return QPixmap::fromImage(ImageModule().GetImageData(name).value_or(QImage()));
}

} // namespace

TFolderIconProvider::TFolderIconProvider()
    : drive_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)),
      folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
{}

QIcon TFolderIconProvider::icon(IconType type) const
{
    return type == Drive || type == Computer ? drive_ : folder_;
}

QIcon TFolderIconProvider::icon(const QFileInfo& info) const
{
    return info.isRoot() ? drive_ : folder_;
}

QString TFolderIconProvider::type(const QFileInfo& /*info*/) const
{
    return {};
}

TProfileOpenDialog::TProfileOpenDialog(const QString& profileFolder, const QString& templateFolder)
{
    setWindowTitle(GetAppText(AppOpenButton));
    resize(DialogSize);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateToolBar(profileFolder, templateFolder));
    layout->addWidget(CreateBrowser(), 1);
    openButton_ = AddDialogButtons(*this, *layout, AppOpenButton);
    BrowseTo(profileFolder);
    list_->setFocus();
}

QString TProfileOpenDialog::FileName() const
{
    return list_->currentItem()->data(NameColumn, PathRole).toString();
}

QWidget* TProfileOpenDialog::CreateToolBar(const QString& profileFolder, const QString& templateFolder)
{
    auto* bar = new QToolBar;
    bar->setIconSize(ToolIconSize);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addAction(StoredIcon("ExternalProfile.ico"), GetAppText(AppExternalProfilesCaption),
                   [this, profileFolder] { BrowseTo(profileFolder); });
    bar->addAction(StoredIcon("ExternalTemplate.ico"), GetAppText(AppExternalTemplatesCaption),
                   [this, templateFolder] { BrowseTo(templateFolder); });
    return bar;
}

QWidget* TProfileOpenDialog::CreateBrowser()
{
    auto* splitter = new QSplitter;
    folders_.setIconProvider(&icons_);
    folders_.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    folders_.setRootPath({});
    tree_ = new QTreeView(splitter);
    tree_->setModel(&folders_);
    tree_->setHeaderHidden(true);
    tree_->setIndentation(FolderIndentation);
    for (int column = 1; column < folders_.columnCount(); ++column)
        tree_->hideColumn(column);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& folder) { ListFolder(folders_.filePath(folder)); });
    connect(&folders_, &QFileSystemModel::layoutChanged, this, [this] { tree_->scrollTo(tree_->currentIndex()); });

    list_ = new QTreeWidget(splitter);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({GetAppText(AppNameCaption), GetAppText(AppMenuInfo)});
    list_->setColumnWidth(NameColumn, NameColumnWidth);
    // An item also becomes current when the list gets the focus. A click makes it current before it selects it, so
    // the selection is what tells that the learner chose a file.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { CheckCurrentFile(false); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { CheckCurrentFile(true); });
    connect(list_, &QTreeWidget::itemActivated, this, [this](const QTreeWidgetItem* item) { Activate(*item); });
    splitter->setSizes({TreeWidth, ListWidth});
    return splitter;
}

void TProfileOpenDialog::BrowseTo(const QString& folder)
{
    const bool exists = !folder.isEmpty() && DirectoryExists(folder);
    tree_->setCurrentIndex(folders_.index(exists ? ResolvePath(folder) : GetShellFolder(ShellFolder::Home)));
}

void TProfileOpenDialog::ListFolder(const QString& folder)
{
    list_->clear();
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::IgnoreCase)) {
        const TProfileInfo info = ListedProfileInfo(file);
        auto* item = new QTreeWidgetItem(list_, {file.fileName(), info.DisplayName});
        item->setIcon(NameColumn, style()->standardIcon(file.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        item->setData(NameColumn, PathRole, file.filePath());
        for (const Column column : {NameColumn, UserColumn})
            item->setForeground(column, QColor(info.FitsCourse ? Qt::black : Qt::lightGray));
    }
}

// The file is read again, as it may have changed since it was listed.
void TProfileOpenDialog::CheckCurrentFile(bool reportFailure)
{
    openButton_->setEnabled(false);
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    const QFileInfo file(item->data(NameColumn, PathRole).toString());
    if (!IsProfileFile(file))
        return;
    try {
        openButton_->setEnabled(ReadProfileInfo(file).CanOpen());
    } catch (const std::exception& error) {
        // Shown once the click or key that selected the file is done with; the dialog stays open.
        if (reportFailure && item->isSelected())
            QMetaObject::invokeMethod(
                this, [message = MessageOf(error)] { HandleException(Exception(message)); }, Qt::QueuedConnection);
    }
}

void TProfileOpenDialog::Activate(const QTreeWidgetItem& item)
{
    const QString path = item.data(NameColumn, PathRole).toString();
    if (openButton_->isEnabled())
        accept();
    else if (DirectoryExists(path))
        BrowseTo(path);
}
