// One exported MP3 file: an ID3 tag, then the MPEG frames of course items or of parts of them, with silence between.
#pragma once

#include "coursedata/course/MediaID.h"

#include <QString>
#include <QStringList>

#include <string>

class TMp3Writer
{
public:
    // The artist is the course's publisher and the album the course's AlbumTitle.
    explicit TMp3Writer(const QString& title);

    // A part is cut by whole frames; a whole item is copied as it is. A missing item, wave audio, which cannot go into
    // an MP3 file, and a part of an item without MPEG frames are left out: that is noted in Problems and gives false.
    bool AddPart(const TMediaID& part);
    void AddSilence(int ms);

    bool HasAudio() const { return parts_ > 0; }
    const std::string& Bytes() const { return bytes_; }
    const QStringList& Problems() const { return problems_; }

private:
    std::string bytes_;
    QStringList problems_;
    int parts_ = 0;
};

inline constexpr char ExportArtist[] = "Brightfold";
// The part of an MP3 item between two positions in ms, by whole frames.
std::string CutMp3(const std::string& item, int startMs, int endMs);
