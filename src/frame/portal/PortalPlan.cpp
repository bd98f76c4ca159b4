#include "frame/portal/PortalPlan.h"

#include "base/BFMisc.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "frame/portal/JsonList.h"
#include "frame/portal/PortalClient.h"
#include "frame/portal/PortalLoginDialog.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"
#include "platform/net/Http.h"

#include <QGuiApplication>
#include <QUuid>

namespace {

constexpr char PathSeparator[] = " | ";
// The portal knows the account, but not this password.
constexpr int LoginRefused = 201;
// Of the portal's answer, a message shows what fits a few lines: an error page can run to megabytes.
constexpr qsizetype LongestShownAnswer = 300;
// A message wraps at blanks only, so a longer run without one, such as a packed JSON text, gets a break.
constexpr qsizetype LongestUnbrokenRun = 40;
constexpr char16_t ZeroWidthSpace = u'\u200B';
// The portal takes the plan as small as zlib can make it.
constexpr int BestCompression = 9;

int Level(const TPlanNode* node)
{
    int level = 0;
    for (const TPlanNode* parent = node->Parent(); parent && parent->Parent(); parent = parent->Parent())
        ++level;
    return level;
}

class TBusyCursor
{
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// A GUID in its 8-4-4-4-12 form, braces included. The nil GUID is one too, though QUuid reads it as a failure.
QUuid ReadGuid(const QString& text)
{
    const QUuid id(text);
    if (id.isNull() && text.compare(QUuid().toString(QUuid::WithBraces), Qt::CaseInsensitive) != 0)
        throw EConvertError(Format("'%s' is not a valid GUID value", text));
    return id;
}

int ReadPortalID(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(Format("'%s' is not a valid integer value", text));
    return value;
}

// A login that the portal refused comes back as 401, whatever its status.
int TakeLoginAnswer(const TPortalAnswer& answer)
{
    if (answer.Status != HttpStatus::Ok)
        return answer.Status;
    TJsonList values;
    values.Parse(QString::fromUtf8(answer.Text));
    const QString session = values.GetValue("SESSION_ID");
    if (session.isEmpty())
        return HttpStatus::Unauthorized;
    FrameState().PortalSessionID = ReadGuid("{" + session + "}").toString(QUuid::WithoutBraces).toUpper();
    FrameState().PortalUserID = ReadPortalID(values.GetValue("USER_ID"));
    FrameState().PortalUsageOwnerID = ReadPortalID(values.GetValue("USAGE_OWNER_ID"));
    return answer.Status;
}

QString WithBreaks(const QString& text)
{
    QString broken;
    qsizetype run = 0;
    for (const QChar c : text) {
        if (run >= LongestUnbrokenRun && !c.isLowSurrogate()) {
            broken += ZeroWidthSpace;
            run = 0;
        }
        broken += c;
        run = c.isSpace() ? 0 : run + 1;
    }
    return broken;
}

// The head of the answer on one line, cut after a whole character.
QString ShownAnswer(const std::string& text)
{
    // Enough bytes for that many characters, before the blanks are merged.
    const std::size_t taken = std::min(text.size(), std::size_t(4 * LongestShownAnswer));
    QString shown = QString::fromUtf8(text.data(), qsizetype(taken)).simplified();
    if (taken < text.size() && shown.endsWith(QChar::ReplacementCharacter))
        shown.chop(1); // a character cut off with the bytes
    if (shown.size() > LongestShownAnswer || taken < text.size()) {
        qsizetype length = std::min(shown.size(), LongestShownAnswer);
        if (length > 0 && shown[length - 1].isHighSurrogate())
            --length;
        shown = shown.left(length) + u'\u2026';
    }
    return WithBreaks(shown);
}

void SendPlan(TSagiPlan& plan)
{
    TPortalAnswer answer;
    {
        TBusyCursor busy;
        const std::string archive = BuildUploadArchive(plan);
        try {
            answer = PortalUpload(archive);
        } catch (const std::exception& error) {
            answer = {-1, Utf8Encode(MessageOf(error))};
        }
    }
    if (answer.Status == HttpStatus::Ok)
        ShowMessageBox({.Text = GetAppText(AppMsgUploadSuccessful), .Icon = MessageIcon::Information});
    else
        ShowError(Format("%s: %d (%s)", GetAppText(AppMsgUploadFailed), answer.Status, ShownAnswer(answer.Text)));
}

} // namespace

QString BuildPortalQuery(const TSagiPlan& plan)
{
    const TPlanNode* course = plan.GetFirstPlanNode();
    const auto value = [&](auto field) { return course ? int(course->Proxy.*field) : 0; };
    return Format("REG=%s&LANG=%d&CRS=%d&EL=%d&RC=%d&RS=%d", AnsiToWide(ProjectInterface().GetProjectKey()),
                  LanguageNumber(ProjectInterface().GetTranslationLanguage()),
                  LanguageNumber(ProjectInterface().GetCourseLanguage()), value(&TNodeProxy3::Elapsed),
                  value(&TNodeProxy3::ContentResultCount), value(&TNodeProxy3::ContentResultSum));
}

QString GetNodePath(const TPlanNode* node, int firstLevel)
{
    QStringList captions;
    for (; node && node->Parent() && Level(node) >= firstLevel; node = node->Parent())
        captions.prepend(TSagiPlan::GetNodeCaption(node, CaptionFlag::Prefix));
    return captions.join(PathSeparator);
}

QString ExpandPortalUrl(const QString& url, const TPlanNode* node)
{
    if (!url.contains(u'?'))
        return url;
    const std::string path = UrlEscapeAll(Utf8Encode(node ? GetNodePath(node, 0) : QString()));
    return url + Format(Settings().InternetMenuDefaultParams, AnsiToWide(ProjectInterface().GetProjectKey()),
                        LanguageNumber(ProjectInterface().GetTranslationLanguage()),
                        LanguageNumber(ProjectInterface().GetCourseLanguage()), QString::fromStdString(path),
                        FrameState().PortalUserID);
}

std::string BuildUploadArchive(TSagiPlan& plan)
{
    TMemoryStream document;
    plan.SavePlanToStream(document, true);
    TZipArchive archive;
    archive.Put("SagiPlan.xml", std::move(document.Bytes()));
    return archive.Write(BestCompression);
}

void UploadPlan(TSagiPlan& plan)
{
    TLearnerOptions& options = LearnerOptions();
    TPortalLogin login{options.PortalUserName, options.PortalPassword, options.PortalPasswordStored};
    if (!ExecutePortalLoginDialog(login))
        return;
    options.PortalUserName = login.UserName;
    options.PortalPassword = login.Password;
    options.PortalPasswordStored = login.StorePassword;

    TPortalAnswer answer;
    int status = 0;
    {
        TBusyCursor busy;
        answer = PortalLogin(login.UserName, login.Password);
        status = TakeLoginAnswer(answer);
    }
    if (status == HttpStatus::Ok)
        SendPlan(plan);
    else if (status == LoginRefused)
        ShowError(GetAppText(AppMsgWrongCredentials));
    else
        ShowError(Format("%s\r\r%d (%s)", GetAppText(AppMsgLoginFailed), status, ShownAnswer(answer.Text)));
}
