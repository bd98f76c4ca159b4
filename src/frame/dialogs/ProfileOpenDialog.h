// A file browser for zipped profiles. It shows whose each one is, and opens only those of the course that is running.
#pragma once

#include <QAbstractFileIconProvider>
#include <QDialog>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTreeWidget>

// Gives the folders of the tree two fixed icons and no type. The model asks for both on the main thread for each entry
// that it lists, and again whenever a folder changes; looked up in the desktop's icon theme and file types, they kept
// the dialog from answering for seconds in a folder of thousands of entries, such as the temporary folder.
class TFolderIconProvider : public QAbstractFileIconProvider
{
public:
    TFolderIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon drive_;
    QIcon folder_;
};

class TProfileOpenDialog : public QDialog
{
public:
    TProfileOpenDialog(const QString& profileFolder, const QString& templateFolder);

    // Once the dialog has been accepted.
    QString FileName() const;

private:
    QWidget* CreateToolBar(const QString& profileFolder, const QString& templateFolder);
    QWidget* CreateBrowser();
    void BrowseTo(const QString& folder);
    void ListFolder(const QString& folder);
    void CheckCurrentFile(bool reportFailure);
    void Activate(const QTreeWidgetItem& item);

    TFolderIconProvider icons_; // before the model, which uses it until it is destroyed
    QFileSystemModel folders_;
    QTreeView* tree_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* openButton_ = nullptr;
};
