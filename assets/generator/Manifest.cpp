#include "Manifest.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"

#include <QFileInfo>

TManifest::TManifest(const QString& path) : Folder(QFileInfo(path).dir())
{
    for (const QString& line : QString::fromStdString(ReadFileBytes(path)).split('\n')) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || line.startsWith('#'))
            continue;
        if (words.size() < 3)
            throw Exception("Incomplete row: " + line);
        if (words[0] == "color") {
            Colors[words[1]] = Color(words[2]);
            continue;
        }
        const QSize size(words[1].section('x', 0, 0).toInt(), words[1].section('x', 1, 1).toInt());
        Assets.push_back({words[0], size, words[2], words.mid(3)});
    }
}

QColor TManifest::Color(const QString& text) const
{
    const QColor color = Colors.value(text, QColor("#" + text.mid(6) + text.left(6)));
    if (!color.isValid())
        throw Exception("Unknown colour " + text);
    return color;
}
