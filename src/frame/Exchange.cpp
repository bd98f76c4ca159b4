#include "frame/Exchange.h"

#include "base/Folders.h"
#include "base/Languages.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

TExchangeServer::TExchangeServer(std::function<void()> importWords) : importWords_(std::move(importWords))
{
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
        while (QLocalSocket* client = server_.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::readyRead, [this, client] { Serve(*client); });
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR", GetTempFolder());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(JoinPath(folder, Format("brightfold-player-%d", QCoreApplication::applicationPid())));
}

void TExchangeServer::Serve(QLocalSocket& client)
{
    constexpr int requestSize = sizeof(quint32);
    // A message box of the import lets a client go that has hung up.
    const QPointer connected(&client);
    while (connected && client.bytesAvailable() >= requestSize) {
        const auto request = qFromLittleEndian<quint32>(client.read(requestSize).constData());
        const bool isOurs = request >> 16 == IdentityTag;
        if (isOurs && ExchangeCommand(request & 0xFFFF) == ExchangeCommand::ImportWords)
            importWords_();
        if (connected)
            client.putChar(isOurs);
    }
}

QString ExchangeFileName()
{
    return Format("%s%s%s.txt", BuildAppDataPath("Brightfold", "Exchange"),
                  LanguageToName(ProjectInterface().GetCourseLanguage()),
                  LanguageToName(ProjectInterface().GetTranslationLanguage()));
}

void ImportExchangeFile(TSagiPlan& plan)
{
    const QString path = ResolvePath(ExchangeFileName());
    if (!Settings().VT || !FileExists(path))
        return;
    TSortedIDList ids;
    DictionaryInterface().ImportTabFile(ids, path);
    DictionaryInterface().Save();
    for (const int id : ids)
        plan.AddToMyWords(id);
    QFile::remove(path);
}
