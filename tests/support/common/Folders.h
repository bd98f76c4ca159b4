// Where tests find the repository and the built products, and where they put their own files.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <string_view>

QString SourcePath(const QString& relative);
QString BuildPath(const QString& relative);

// A folder that is removed with the object.
class TTempFolder
{
public:
    QString Path(const QString& relative = {}) const;
    // Creates the folders on the way, and returns the file's path.
    QString Write(const QString& relative, std::string_view bytes) const;
    // The names in a folder, hidden ones too, sorted.
    QStringList Names(const QString& relative = {}) const;

private:
    QTemporaryDir folder_;
};

// Points the home and XDG folders into itself, and cuts the process off from the user's sound server.
class TTempHome : public TTempFolder
{
public:
    TTempHome();
};
