// The upload command against a portal of our own: what it sends, and what the learner is told.

#include "base/program/AppTexts.h"
#include "base/program/RunOptions.h"
#include "coursedata/course/TextIF.h"
#include "frame/portal/PortalLoginDialog.h"
#include "frame/portal/PortalPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/common/Replacements.h"
#include "support/dialogs/DialogAnswers.h"
#include "support/http/HttpServer.h"
#include "support/plan/PlanCourse.h"

#include <QLineEdit>

#include <gmock/gmock.h>

namespace {

constexpr QChar ZeroWidthSpace = u'\u200B';
constexpr char Session[] =
    R"({"SESSION_ID":"5a0c6f7e-1b2c-4d3e-8f90-a1b2c3d4e5f6","USER_ID":"41","USAGE_OWNER_ID":"7"})";

class PortalUpload : public testing::Test
{
protected:
    PortalUpload()
    {
        host_.Plan = &plan_;
        TPlanCourse::Build(plan_, Folder(10, R"(NAME="Unit one")", Exercises(GrammarExercise, 1)));
        RunOptions().PortalHost = server_.Url();
        answerLogin_.On<TPortalLoginDialog>([](TPortalLoginDialog& dialog) {
            const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
            edits[0]->setText("Ann");
            edits[1]->setText("pw");
            dialog.accept();
        });
    }

    // The boxes that the learner saw, without the breaks that let a long run wrap.
    QStringList Upload(const TServerReply& login, const TServerReply& upload)
    {
        server_.SetHandler([=](const TServerRequest& request) {
            return request.Target.find("m=login") != std::string::npos ? login : upload;
        });
        const TMessageBoxLog boxes;
        UploadPlan(plan_);
        breaks_ += boxes.Texts.join("").count(ZeroWidthSpace);
        icons_ = boxes.Icons;
        QStringList texts = boxes.Texts;
        return texts.replaceInStrings(QString(ZeroWidthSpace), "");
    }

    // The calls of the portal since the last time, by their "m".
    QStringList Calls()
    {
        QStringList calls;
        for (const TServerRequest& request : server_.TakeRequests())
            calls << QString::fromStdString(request.Target).section("m=", 1).section('&', 0, 0);
        return calls;
    }

    const TPlanCourse course_{2, 5};
    TMemoryPlanHost host_;
    TSagiPlan plan_{host_};
    THttpServer server_{[](const TServerRequest&) { return TServerReply{}; }};
    TDialogAnswers answerLogin_;
    qsizetype breaks_ = 0;
    std::vector<MessageIcon> icons_;
};

TEST_F(PortalUpload, TellsTheLearnerHowTheLoginAndTheUploadWent)
{
    const QString loginFailed = GetAppText(AppMsgLoginFailed) + "\r\r";
    const QString uploadFailed = GetAppText(AppMsgUploadFailed) + ": ";
    const struct
    {
        TServerReply login;
        TServerReply upload;
        QString box;
        QStringList calls;
    } cases[] = {
        {{.Body = Session}, {.Body = "stored"}, GetAppText(AppMsgUploadSuccessful), {"login", "upload"}},
        // The nil GUID is a GUID like any other.
        {{.Body = R"({"SESSION_ID":"00000000-0000-0000-0000-000000000000","USER_ID":"41","USAGE_OWNER_ID":"7"})"},
         {.Body = "stored"},
         GetAppText(AppMsgUploadSuccessful),
         {"login", "upload"}},
        // The status decides, however long the answer.
        {{.Body = Session + std::string(5'000'000, ' ')},
         {.Body = "stored"},
         GetAppText(AppMsgUploadSuccessful),
         {"login", "upload"}},
        {{.Body = Session},
         {.Body = std::string(5'000'000, 'z')},
         GetAppText(AppMsgUploadSuccessful),
         {"login", "upload"}},
        {{.Body = R"({"SESSION_ID":"","USER_ID":"41"})"},
         {},
         loginFailed + R"(401 ({"SESSION_ID":"","USER_ID":"41"}))",
         {"login"}},
        {{.Status = 201}, {}, GetAppText(AppMsgWrongCredentials), {"login"}},
        {{.Status = 500, .Body = "boom\r\n"}, {}, loginFailed + "500 (boom)", {"login"}},
        {{.Body = Session},
         {.Status = 500, .Body = "<p>\n  full\n</p>"},
         uploadFailed + "500 (<p> full </p>)",
         {"login", "upload"}},
        // An error page of megabytes shows its head.
        {{.Status = 503, .Body = QString("Error  \n").repeated(500'000).toStdString()},
         {},
         loginFailed + "503 (" + QString("Error ").repeated(50) + "\u2026)",
         {"login"}},
        {{.Body = Session},
         {.Status = 500, .Body = "\xc3\xa9" + std::string(4'000'000, 'y')},
         uploadFailed + "500 (\u00e9" + QString(299, 'y') + "\u2026)",
         {"login", "upload"}},
    };
    for (const auto& [login, upload, box, calls] : cases) {
        EXPECT_EQ(Upload(login, upload), QStringList{box}) << box.left(80).toStdString();
        EXPECT_EQ(Calls(), calls) << box.left(80).toStdString();
        const MessageIcon icon =
            box == GetAppText(AppMsgUploadSuccessful) ? MessageIcon::Information : MessageIcon::Error;
        EXPECT_EQ(icons_, std::vector{icon}) << box.left(80).toStdString();
    }
    // What has no blanks must still wrap.
    EXPECT_GE(breaks_, 300 / 40);
}

TEST_F(PortalUpload, LeavesIdentitiesThatItCannotReadToTheApplication)
{
    EXPECT_THROW(Upload({.Body = R"({"SESSION_ID":"5a0c6f7e-1b2c-4d3e-8f90-a1b2c3d4e5f6","USER_ID":"x"})"}, {}),
                 EConvertError);
    EXPECT_THROW(Upload({.Body = R"({"SESSION_ID":"nope","USER_ID":"1","USAGE_OWNER_ID":"1"})"}, {}), EConvertError);
    EXPECT_EQ(Calls(), QStringList({"login", "login"}));
}

} // namespace
