#include "coursedata/course/ExerciseTracks.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr int MediaListStart = 3;

bool IsTrackLine(const QString& line)
{
    return line.size() >= 2 && line[0] == u'~' && line[1] >= u'a' && line[1] <= u'z' &&
           (line.size() == 2 || line[2] == u' ');
}

} // namespace

void TTrackInfoList::SetText(const QString& text)
{
    Items.clear();
    Lines = SplitLines(text);
    for (const QString& line : std::as_const(Lines)) {
        if (!IsTrackLine(line))
            throw Exception(Format("Invalid TMediaID format: %s", line));
        Items.push_back({line[1].unicode(), {}});
        Items.back().Media.SetText(WideToAnsi(line.mid(MediaListStart)));
    }
}

const TTrackInfo* TTrackInfoList::Find(char16_t letter) const
{
    const auto track = std::ranges::find(Items, letter, &TTrackInfo::Letter);
    return track == Items.end() ? nullptr : &*track;
}
