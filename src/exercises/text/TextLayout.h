// Lays an exercise text out once: what is drawn where, and the places that the learner can answer, hear or look up.
// Answers change nothing of the geometry, so they are kept with their places here.
#pragma once

#include "answers/ExerciseData.h"
#include "base/images/SharedImage.h"
#include "exercises/markup/Markup.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Font.h"

enum class TVekControlMode
{
    FillIn,
    DragDrop,
    MultipleChoice,
    PictureChoice,
    Answer,
    Intro,
    Marking,
    Extro
};

constexpr bool IsTypedMode(TVekControlMode mode)
{
    return mode == TVekControlMode::FillIn || mode == TVekControlMode::Answer;
}

constexpr bool IsTileMode(TVekControlMode mode)
{
    return mode == TVekControlMode::DragDrop || mode == TVekControlMode::PictureChoice;
}

// In place of an index into any of the lists.
inline constexpr int NoItem = -1;
// A gap's frame starts this far above its line, so the first line leaves room for it.
inline constexpr int SlotLift = 1;

struct TDrawnText
{
    TRect Rect;
    QString Text;
    TFont Font;
    // The microphone position before it, whose result colours it.
    int Micro = NoItem;
};

struct TDrawnImage
{
    TRect Rect;
    TBitmap Bitmap;
    bool Premultiplied = false;
    // Unlike an icon, it turns grey with a finished exercise.
    bool IsPicture = false;
};

struct TDrawnBullet
{
    TRect Rect;
    TColor Color = clBlack;
};

// A word to look up, a link with its command, or an icon with what it plays or opens.
struct TTextPlace
{
    TRect Rect;
    QString Text;
};

struct TGapPos
{
    TRect Rect;
    // The first one is the solution, except where they are clicked through.
    QStringList Alternatives;
    int GroupNumber = TGroup::NoNumber;
    std::string Key; // of its sentence in the exercise data
    int Length = 0;  // of its longest answer
    char16_t ItemCode = 0;

    QString Entry;
    bool Visited = false;
    bool CheckedWrong = false;
    int CyclePosition = NoItem;

    QString Solution() const { return Alternatives.value(0); }
};

struct TCheckBox
{
    TRect Rect;
    bool IsCorrect = false;
    int Group = 0;

    bool Checked = false;
    bool GroupAnswered = false;
    bool Flagged = false; // blinks if it is wrong
};

struct TMarkWordPosition
{
    TRect Rect;
    bool IsTarget = false;

    bool Marked = false;
    bool Flagged = false;
};

struct TMicroPos
{
    TRect Rect;
    QString Word;
    TRect WordRect;

    int Attempts = 0;
    int BestScore = -1;
    bool Done = false;
    bool Result = false;
};

struct TAudioTrack
{
    static constexpr char16_t NoLetter = u'*';

    TRect Rect;
    char16_t Code = NoLetter;
    QString Word;
    bool OnHeading = false;
};

struct TLayoutRequest
{
    QString Text;
    TVekControlMode Mode = TVekControlMode::FillIn;
    TFont Font;
    std::vector<int> TabStops;
    const TExerciseData* Data = nullptr;
    // The texts of the tiles that fit no gap.
    QStringList ExtraTiles;
    bool CycleChoices = false;
    bool SpeechInput = false;
    bool SoundItems = false;
    bool ItemCodes = false;
};

struct TTextLayout
{
    std::vector<TDrawnText> Texts;
    std::vector<TDrawnImage> Images;
    std::vector<TDrawnBullet> Bullets;
    // Groups in a mode that has no use for them.
    std::vector<TRect> BlankSlots;

    std::vector<TGapPos> Gaps;
    std::vector<TCheckBox> CheckBoxes;
    std::vector<TMarkWordPosition> MarkWords;
    std::vector<TMicroPos> Micros;
    std::vector<TRect> Items;
    std::vector<TTextPlace> IndexedWords;
    std::vector<TTextPlace> Links;
    std::vector<TTextPlace> Icons;
    std::vector<TAudioTrack> AudioTracks;
    // Picture choice: one for each gap.
    std::vector<TBitmap> TilePictures;
    QString TrackLetters;

    TSize CellSize;
    int TileTop = 0;
    TRect Bounds;
    // The keys of typed gaps for which the exercise data has no sentence.
    QStringList MissingSentences;
    // What was wrong with the markup of the text.
    QStringList Faults;
};

TTextLayout LayOutText(const TLayoutRequest& request);

// The first item whose rectangle holds the point.
template <class Item>
int IndexAt(const std::vector<Item>& items, TPoint point)
{
    const auto found = std::ranges::find_if(items, [&](const Item& item) { return item.Rect.Contains(point); });
    return found == items.end() ? NoItem : int(found - items.begin());
}
