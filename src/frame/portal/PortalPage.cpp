#include "frame/portal/PortalPage.h"

#include "base/DebugIF.h"
#include "base/Folders.h"
#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/Scores.h"
#include "frame/help/HelpTopics.h"
#include "frame/help/PageTrace.h"
#include "frame/portal/PortalClient.h"
#include "platform/browser/WebView.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/PostedCall.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"
#include "platform/net/Http.h"
#include "widgets/services/Documents.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

constexpr char PageName[] = "Portal.htm";
constexpr char LocalArchive[] = "Portal.zip";
constexpr int AutoHeight = 60;
constexpr int HeightPadding = 4;
constexpr std::int64_t StaleSeconds = 120;
// The first table's "Height" says how tall the page wants to be.
constexpr char HeightScript[] = "(function() { var t = document.body && document.body.getElementsByTagName('table')[0];"
                                " return t ? t.getAttribute('height') : null; })()";

std::optional<std::int64_t> FileDate(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    return file.lastModified().toSecsSinceEpoch();
}

// A new copy starts as the old one, so that what the archive does not bring stays, as it would if the archive were
// unpacked over the old copy.
void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        if (!ForceDirectories(ExtractFilePath(target)) || !QFile::copy(source, target))
            throw EStreamError(QString("Cannot copy %1").arg(source));
    }
}

bool IsInside(const QString& folder, const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString relative = QDir(folder).relativeFilePath(url.toLocalFile());
    return ConfinePath(folder, relative).has_value();
}

} // namespace

TPortalContainer::TPortalContainer(QWidget* parent) : QWidget(parent)
{
    hide();
}

void TPortalContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

QString PortalFolder()
{
    return IncludeTrailingPathDelimiter(
        BuildLocalAppDataPath("Brightfold", AnsiToWide(ProjectInterface().GetProjectKey())) + "Portal");
}

QString GuidedTourName(const QUrl& url)
{
    // A whole address cannot be asked for decoded, so it is decoded after.
    QString target = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8()).mid(QString("exec:").size());
    while (target.startsWith(u'/'))
        target.remove(0, 1);
    return target.section(u'/', 0, 0);
}

bool IsPortalCopyStale(std::optional<std::int64_t> pageDate, std::optional<std::int64_t> portalDate)
{
    if (!pageDate || !portalDate)
        return true;
    return std::abs(*pageDate - *portalDate) / SecondsPerMinute >= StaleSeconds / SecondsPerMinute;
}

void ReplacePortalFolder(const QString& folder, const std::string& archive)
{
    const TZipArchive members = TZipArchive::Read(archive);
    const QString target = ExcludeTrailingPathDelimiter(folder);
    const QString fresh = target + ".new";
    const QString old = target + ".old";
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    if (!ForceDirectories(fresh))
        throw EStreamError(QString("Cannot create %1").arg(fresh));
    if (QFileInfo(target).isDir())
        CopyFolder(IncludeTrailingPathDelimiter(target), IncludeTrailingPathDelimiter(fresh));
    for (const TZipArchive::Member& member : members.Members()) {
        const auto path = ConfinePath(fresh, member.Name);
        if (!path)
            continue;
        ForceDirectories(ExtractFilePath(*path));
        SafeSave(*path, member.Bytes);
    }
    if (QFileInfo::exists(target) && !QDir().rename(target, old))
        throw EStreamError(QString("Cannot replace %1").arg(target));
    if (!QDir().rename(fresh, target)) {
        QDir().rename(old, target);
        throw EStreamError(QString("Cannot replace %1").arg(target));
    }
    QDir(old).removeRecursively();
}

bool RenewPortalCopy(const QString& folder, const QString& url, const std::function<bool()>& isCancelled)
{
    const QString page = folder + PageName;
    const THttpResponse answer = PortalPageRequest(url, isCancelled);
    // An answer without a date counts as dated 0, and the copy made from it takes that date: a portal that never dates
    // its page renews the copy once, not at every start.
    const std::int64_t date = answer.LastModified.value_or(0);
    if (answer.Status != HttpStatus::Ok || !IsPortalCopyStale(FileDate(page), date))
        return false;
    ReplacePortalFolder(folder, answer.Body);
    // An archive without the page leaves none behind, not even an empty one.
    if (QFile file(page); file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        file.setFileTime(QDateTime::fromSecsSinceEpoch(date), QFileDevice::FileModificationTime);
    return true;
}

TPortalWrapper::TPortalWrapper(TPortalContainer& container) : container_(container) {}

TPortalWrapper::~TPortalWrapper()
{
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TPortalWrapper::Show(bool autoHeight, const TRect& bounds)
{
    folder_ = PortalFolder();
    autoHeight_ = autoHeight;
    bounds_ = bounds;
    if (!RunOptions().DisablePortalUpdate) {
        if (Baggage().FileExists(LocalArchive))
            RefreshFromCourse();
        else
            AskPortal();
    }
    ShowPage();
}

// Only a first copy: the course's archive does not change while it is installed.
void TPortalWrapper::RefreshFromCourse()
{
    if (FileExists(folder_ + PageName))
        return;
    try {
        ReplacePortalFolder(folder_, Baggage().ReadItem(LocalArchive));
        FrameState().PortalPageUpdated = false;
    } catch (const std::exception& error) {
        // Without a copy, there is no page.
        TracePoint(std::string("Portal page not copied from the course: ") + error.what());
    }
}

void TPortalWrapper::AskPortal()
{
    if (asking_)
        return;
    if (worker_.joinable())
        worker_.join();
    asking_ = true;
    worker_ = std::thread([this, folder = folder_, url = PortalPageUrl(PortalQuery ? PortalQuery() : QString())] {
        bool renewed = false;
        try {
            renewed = RenewPortalCopy(folder, url, [this] { return cancelled_.load(); });
        } catch (...) {
            // The old copy stays.
            TracePoint("Portal page not renewed");
        }
        QMetaObject::invokeMethod(answers_.get(), PostedCall([this, renewed] { PortalAnswered(renewed); }),
                                  Qt::QueuedConnection);
    });
}

void TPortalWrapper::PortalAnswered(bool renewed)
{
    asking_ = false;
    if (!renewed)
        return;
    FrameState().PortalPageUpdated = true;
    ShowPage();
    if (OnPageRenewed)
        OnPageRenewed();
}

void TPortalWrapper::ShowPage()
{
    const QString page = folder_ + PageName;
    container_.HasPage = FileExists(page);
    if (!container_.HasPage) {
        container_.hide();
        return;
    }
    if (autoHeight_)
        container_.resize(container_.width(), AutoHeight);
    if (!view_) {
        try {
            view_ = CreateWebView(&container_);
        } catch (const EModuleError&) {
            // The portal's page is news, not a reason to tell the learner of a missing module.
            container_.HasPage = false;
            container_.hide();
            return;
        }
        view_->MayLoad = [this](const QUrl& url) {
            return IsInside(folder_, url) || url.scheme() == "http" || url.scheme() == "https" ||
                   url.scheme() == "data";
        };
        view_->OnNavigate = [this](const QUrl& url, bool byClick) { return FollowLink(url, byClick); };
        view_->OnNewWindow = [this](const QUrl& url, bool byClick) { FollowLink(url, byClick); };
        view_->OnLoaded = [this](bool ok) {
            TracePageLoaded("Portal", *view_);
            if (ok)
                AdjustHeight();
        };
    }
    QWidget* widget = view_->Widget();
    if (bounds_.IsEmpty())
        widget->setGeometry(container_.rect());
    else
        widget->setGeometry(bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
    widget->show();
    view_->Navigate(QUrl::fromLocalFile(page));
}

bool TPortalWrapper::FollowLink(const QUrl& url, bool byClick)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") {
        if (byClick)
            OpenDocument(url.toString() + "?" + (PortalQuery ? PortalQuery() : QString()));
        return false;
    }
    if (scheme == "exec") {
        if (byClick)
            OpenHelpFile({}, GuidedTourName(url));
        return false;
    }
    return IsInside(folder_, url);
}

void TPortalWrapper::AdjustHeight()
{
    view_->RunScript(HeightScript, [this](const QVariant& value) {
        bool ok = false;
        const int height = value.toString().toInt(&ok);
        if (ok && height > 0)
            container_.resize(container_.width(), height + HeightPadding);
    });
}
