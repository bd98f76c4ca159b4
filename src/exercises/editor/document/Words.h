// Finds words, spell-check tokens and the fields between anchors in a document.
#pragma once

#include "exercises/editor/document/EditorDocument.h"

// The edges of the stretch without white space around the position.
int UnspacedStart(const TEditorDocument& document, int pos);
int UnspacedEnd(const TEditorDocument& document, int pos);

// The start of the next or the previous word.
int WordBoundary(const TEditorDocument& document, int pos, bool forward);
// One character on, where a surrogate pair is one character.
int CharBoundary(const TEditorDocument& document, int pos, bool forward);
// Empty when no word character stands at the position. `quotes` lets typographical single quotes count as such.
TCharRange WordRangeAt(const TEditorDocument& document, int pos, bool quotes);
// The next word or markup code from the position on; empty at the end of the text.
TCharRange NextSpellToken(const TEditorDocument& document, int pos, bool quotes);

// Indexes into the anchor list, -1 for none.
struct TAnchorState
{
    int Opening = -1;
    int Closing = -1;
    int AtCaret = -1;

    bool IsInField() const { return Opening >= 0 && Closing >= 0; }
    bool operator==(const TAnchorState&) const = default;
};

TAnchorState FindAnchorPair(const TAnchorList& anchors, int caret);
// The end of the field after or before the one that holds the caret; -1 for none.
int NeighbourFieldEnd(const TAnchorList& anchors, int caret, bool forward);
