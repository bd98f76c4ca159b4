// The "BFFE" stream, in which courses store formatted texts and the clipboard carries them.
// See docs/formats/formatted-text.md.
#pragma once

#include "exercises/editor/document/EditorDocument.h"
#include "platform/core/Streams.h"

inline constexpr int WesternCodepage = 1252;

// The positions of the editor that wrote the stream. They are not counted from the saved range.
struct TStoredSelection
{
    int Caret = 0;
    int SelStart = 0;
    int SelEnd = 0;
};

struct TStoredDocument
{
    TEditorDocument Document;
    TStoredSelection Selection; // clamped to the text
};

struct TEditorStreamOptions
{
    bool Ansi = false; // one byte a character, and no anchors
    int Codepage = WesternCodepage;
    TStoredSelection Selection;
    bool WithTabs = false;
};

// These throw an Exception for a foreign or cut stream.
TStoredDocument ReadEditorStream(TStream& stream, bool readTabs = false, int codepage = WesternCodepage);
QString ReadEditorStreamText(TStream& stream);

// These throw ERangeError when the text is too long for the format.
std::string EncodeEditorStream(const TEditorDocument& document, TCharRange range,
                               const TEditorStreamOptions& options = {});
// The whole document, with its tab stops, as a course stores it.
std::string EncodeEditorStream(const TEditorDocument& document);
