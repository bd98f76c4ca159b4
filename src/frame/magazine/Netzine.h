// The window of the course's web magazine: pages of the containers, shown beside an exercise or as the farewell.
// It loads the browser only when it first shows a page.
#pragma once

#include "screens/base/ScreenHost.h"

#include <QDialog>

class IWebView;

class TNetzineForm : public QDialog, public IWebMagazine
{
public:
    explicit TNetzineForm(QWidget* parent = nullptr);

    // A name of the containers, optionally followed by "#" and a fragment; empty for a blank page.
    void SetDocument(const QString& name);
    const QString& Document() const { return document_; }
    // Also when a script of the page closes its window.
    bool CloseOnNewWindow = false;
    // A page that offers one link or button, and focuses nothing itself, gets it focused: Return then chooses it, as
    // in a box whose only button is OK.
    bool FocusesSoleChoice = false;

    void ShowDocument(const QString& caption, const QString& document) override;
    // For tests: null before the first page.
    IWebView* View() const { return view_; }
    // Before it is shown.
    void PlaceOnScreen();

private:
    IWebView* EnsureView();
    bool FollowLink(const QUrl& url);

    QString document_;
    IWebView* view_ = nullptr;
};

// The page of the setting "ExitPage", shown modally when the course ends.
void ShowExitPage();
