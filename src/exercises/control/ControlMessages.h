// What exercise controls send to the form that holds them, as the data of an AppMessage:
//   LinkCommand, OpenGrammarDocument (the anchor), LookUpWord (a name or word), StartSentence, RecognizeAgain: QString
//   LookUpWordAt: TDictLookUp      PlayTrack: TTrackRequest      ShowErrorBubble: TErrorBubble
//   UserInput, HideErrorBubble, IsDictionaryVisible: nothing
// To the main form they post ContentOverflow, with an OverflowSource as its parameter.
#pragma once

#include "base/VekClasses.h"

// Which kind of control has content that does not fit it.
enum class OverflowSource
{
    Ordering = 0,
    Text = 2
};

struct TTrackRequest
{
    char16_t Letter = 0;
    // Otherwise the screen only remembers the track.
    bool Play = false;
    // Of the icon or the piece of text that was clicked, in the form; 0 and 0 when the control names no place.
    TPoint Position;
};

struct TErrorBubble
{
    TMultiLangText Text;
    // Of the wrong characters, on the screen.
    TRect Rect;
};
