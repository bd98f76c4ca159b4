// The rows of assets/manifest.txt, each of which describes one file of the collection.
#pragma once

#include <QColor>
#include <QDir>
#include <QMap>
#include <QSize>
#include <QStringList>

#include <vector>

struct TAsset
{
    QString Name;
    QSize Size; // a sound's width is its length in milliseconds
    QString Treatment;
    QStringList Sources;

    QByteArray Format() const { return Name.section('.', -1).toLatin1(); }
};

struct TManifest
{
    explicit TManifest(const QString& path);

    // A declared name, or RRGGBB with an optional AA.
    QColor Color(const QString& text) const;

    QDir Folder;
    QMap<QString, QColor> Colors;
    std::vector<TAsset> Assets;
};
