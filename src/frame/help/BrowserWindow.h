// The frame's windows for web pages and help topics. Each loads the browser when it first shows something.
#pragma once

#include <QWidget>

class IWebView;
class QShortcut;

class TBrowserWindow : public QWidget
{
public:
    explicit TBrowserWindow(QWidget* parent = nullptr);

    // An address, or with asHtml a whole page. Nothing shows where the browser module cannot be loaded.
    void ShowDocument(const QString& text, bool asHtml);
    void ShowAddress(const QUrl& address);
    // Null before the first page.
    IWebView* View() const { return view_; }
    // A help window is put away with Escape, as a learner expects; a web page may want the key for itself.
    void SetClosesOnEscape(bool closes);

protected:
    // Stops whatever the page plays.
    void closeEvent(QCloseEvent* event) override;

private:
    IWebView* EnsureView();
    void ShowInFront();

    IWebView* view_ = nullptr;
    QShortcut* escape_ = nullptr;
};

// The window of ShowURL, made on first use.
TBrowserWindow& GetBrowserForm();
// Null before the first topic.
TBrowserWindow* HelpWindow();
TBrowserWindow& GetHelpWindow();
// The frame puts them away before its exit page, and closes them before it goes.
void HideBrowserWindows();
void CloseBrowserWindows();
