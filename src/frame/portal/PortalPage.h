// The portal's small page beside the screens of the face-lift layout. A copy lives in the learner's local folder
// and is refreshed from the course's "Portal.zip" or from the portal. Its web links open in the learner's browser
// with the course data appended, and its "exec:" links start a guided tour; both only when the learner clicks.
// The portal is asked in the background, so that a slow or missing network never holds up the screens: the old copy
// shows meanwhile, and a new one replaces it when it has come.
#pragma once

#include "platform/core/Geometry.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class IWebView;

// The frame's box for the page; hidden while there is none.
class TPortalContainer : public QWidget
{
public:
    explicit TPortalContainer(QWidget* parent);

    // Whether there is a page to show.
    bool HasPage = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TPortalWrapper
{
public:
    explicit TPortalWrapper(TPortalContainer& container);
    // Stops asking the portal.
    ~TPortalWrapper();

    // Refreshes the copy and shows it in the rectangle, or fills the container when it is empty. The course's archive
    // is taken at once; the portal's answer later, while this copy shows.
    void Show(bool autoHeight, const TRect& bounds);
    // Null until a page was shown.
    IWebView* View() const { return view_; }
    // Whether the portal's answer has yet to come.
    bool IsAskingPortal() const { return asking_; }

    // The course data that the page's links get: set by the frame.
    std::function<QString()> PortalQuery;
    // After a copy from the portal replaced the one shown, or made the first one.
    std::function<void()> OnPageRenewed;

private:
    void RefreshFromCourse();
    void AskPortal();
    void PortalAnswered(bool renewed);
    void ShowPage();
    bool FollowLink(const QUrl& url, bool byClick);
    void AdjustHeight();

    TPortalContainer& container_;
    IWebView* view_ = nullptr;
    QString folder_;
    bool autoHeight_ = false;
    TRect bounds_;
    // Answers that arrive after the wrapper is gone are dropped with it.
    std::unique_ptr<QObject> answers_ = std::make_unique<QObject>();
    bool asking_ = false;
    std::thread worker_;
    std::atomic<bool> cancelled_ = false;
};

// The local folder of the page, with its trailing separator.
QString PortalFolder();
// Unpacks the archive over a copy of the folder beside it and puts that in the folder's place: files that the archive
// does not hold stay. Members that would lie outside are left out. Throws EZipError or EStreamError, leaving the folder
// as it was.
void ReplacePortalFolder(const QString& folder, const std::string& archive);
// Asks the portal for the archive at that address and puts it in the folder's place when its date is two whole
// minutes or more from the copy's; the page then takes the archive's date. Whether it did. Throws as
// PortalPageRequest and ReplacePortalFolder.
bool RenewPortalCopy(const QString& folder, const QString& url, const std::function<bool()>& isCancelled);
// The program's name of an "exec:" link, with or without "//"; the name keeps its case where the address has no "//".
QString GuidedTourName(const QUrl& url);
// Whether a copy of that date needs a new one from the portal: at least two whole minutes apart.
bool IsPortalCopyStale(std::optional<std::int64_t> pageDate, std::optional<std::int64_t> portalDate);
