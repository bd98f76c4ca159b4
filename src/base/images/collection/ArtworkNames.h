// The artwork collection holds every built-in picture twice: as named, and with twice the pixels each way under a
// second name, for screens that show two device pixels for one logical pixel.
#pragma once

#include <QString>

constexpr int ArtworkDoubleScale = 2;

// "MIKE16.PNG" becomes "MIKE16@2X.PNG"; the extension still tells the format.
inline QString DoubleScaleName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name + "@2X" : name.left(dot) + "@2X" + name.mid(dot);
}
