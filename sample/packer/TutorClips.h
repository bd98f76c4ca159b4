// The tutor's comments as sound and as video: her picture sways while the speech plays.
#pragma once

#include <string>

struct TTutorClips
{
    std::string Mp3;
    std::string Ogg; // with the picture's transparency as its alpha mask
    std::string Avi; // before the wall that old-style videos replace by their background
};

// The portrait is a round picture in a PNG file, and the speech a WAV file.
TTutorClips FilmTutor(const std::string& portrait, const std::string& speech);

struct TPartnerClip
{
    std::string Ogg;
    std::string LoopMarkers; // the ".LOP" item's text: the end of the speech, then the loop's start and end in ms
};

// The partner nods while he speaks, and sways gently for a while after, which the loop plays back and forth.
TPartnerClip FilmPartner(const std::string& backdrop, const std::string& speaker, const std::string& speech);
