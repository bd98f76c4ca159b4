// A file browser for zipped profiles. It shows whose each one is, and opens only those of the course that is running.
#pragma once

#include <QDialog>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTreeWidget>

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

    QFileSystemModel folders_;
    QTreeView* tree_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* openButton_ = nullptr;
};
