#include "support/common/Folders.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Paths.h"

QString SourcePath(const QString& relative)
{
    return JoinPath(SOURCE_FOLDER, relative);
}

QString BuildPath(const QString& relative)
{
    return JoinPath(BUILD_FOLDER, relative);
}

QString TTempFolder::Path(const QString& relative) const
{
    return relative.isEmpty() ? folder_.path() : folder_.filePath(relative);
}

QString TTempFolder::Write(const QString& relative, std::string_view bytes) const
{
    QFile file(Path(relative));
    QDir().mkpath(ExtractFilePath(file.fileName()));
    if (!file.open(QFile::WriteOnly) || file.write(bytes.data(), std::ssize(bytes)) != std::ssize(bytes))
        throw EWriteError("Cannot write " + file.fileName());
    return file.fileName();
}

QStringList TTempFolder::Names(const QString& relative) const
{
    return QDir(Path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TTempHome::TTempHome()
{
    qputenv("HOME", Path().toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    QDir().mkdir(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Path("run").toUtf8());
    qputenv("PULSE_SERVER", "unix:" + Path("run/no-sound-server").toUtf8());
    qputenv("no_proxy", "localhost,127.0.0.1");
    qputenv("LC_ALL", "C.UTF-8");
}
