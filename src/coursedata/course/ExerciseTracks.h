// The audio of an exercise. Its text refers to a track by a letter, and each track lists media references.
#pragma once

#include "coursedata/course/MediaID.h"

#include <QStringList>

struct TTrackInfo
{
    char16_t Letter = 0;
    TMediaIDList Media;
};

struct TTrackInfoList
{
    std::vector<TTrackInfo> Items;
    QStringList Lines;

    // Reads lines such as "~a one.wav:0,900 ; two.wav". Throws at the first other line, keeping the tracks before it.
    void SetText(const QString& text);
    // Null when no track has the letter.
    const TTrackInfo* Find(char16_t letter) const;
};
