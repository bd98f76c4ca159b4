// The portal's small page beside the screens of the face-lift layout. A copy lives in the learner's local folder
// and is refreshed from the course's "Portal.zip" or from the portal. Its web links open in the learner's browser
// with the course data appended, and its "exec:" links start a guided tour; both only when the learner clicks.
#pragma once

#include "platform/core/Geometry.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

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

    // Refreshes the copy and shows it in the rectangle, or fills the container when it is empty.
    void Show(bool autoHeight, const TRect& bounds);
    // Null until a page was shown.
    IWebView* View() const { return view_; }

    // The course data that the page's links get: set by the frame.
    std::function<QString()> PortalQuery;

private:
    void Refresh(const QString& folder);
    bool FollowLink(const QUrl& url, bool byClick);
    void AdjustHeight();

    TPortalContainer& container_;
    IWebView* view_ = nullptr;
    QString folder_;
};

// The local folder of the page, with its trailing separator.
QString PortalFolder();
// Unpacks the archive beside the folder and puts it in the folder's place. Members that would lie outside are left
// out. Throws EZipError or EStreamError, leaving the folder as it was.
void ReplacePortalFolder(const QString& folder, const std::string& archive);
// Whether a copy of that date needs a new one from the portal: at least two whole minutes apart.
bool IsPortalCopyStale(std::optional<std::int64_t> pageDate, std::optional<std::int64_t> portalDate);
