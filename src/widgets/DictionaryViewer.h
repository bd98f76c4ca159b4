// Shows a word's dictionary entry over the screen and speaks it. Its glyphs choose the voice and add the word to the
// learner's own words.
#pragma once

#include "coursedata/course/WordVariants.h"
#include "coursedata/dictionary/DictIF2.h"
#include "media/streams/WavStrm.h"
#include "widgets/ShadowViewer.h"

#include <functional>

class TEntryText;
class TGlyphBand;
class TListLabel;
enum class Glyph : std::uint8_t;

enum class ShowWordOption
{
    LookUpOnly = 1,
    Silent = 2,
    OnlyRecordedVoices = 4
};
using TShowWordOptions = TFlags<ShowWordOption>;

class TDictionaryViewer : public TShadowViewer
{
public:
    explicit TDictionaryViewer(QWidget* parent);

    void SetNoMyWords(bool noMyWords);
    // Above the rectangle; an empty one keeps the viewer's place. Does nothing for a word without an entry.
    void ShowWord(const QString& word, const TRect& rect, TShowWordOptions options = {});
    // Of the entry that was looked up last.
    void PlayWord();

    std::function<void(int entryID, int entryFlags)> OnAddToMyWords;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateGlyphs();
    void PlaceGlyphs();
    void GlyphClick(Glyph glyph);
    void AddToMyWords();
    void PlayRecording(const QString& reference);
    bool IsBritish() const;
    TBitmap AccentGlyph() const;
    int FillText();
    void FillLabels(const QString& word);
    void Place(const TRect& rect, int height);

    TEntryText* text_;
    TGlyphBand* glyphs_;
    TListLabel* wordLabel_;
    TListLabel* grammarLabel_;
    TDictionaryEntry entry_;
    DaggerMark accentMark_{};
    bool noMyWords_ = false;
    bool onlyRecordedVoices_ = false;
    TWAVStream player_;
};

// The recording that comes closest to the wanted accent and voice; empty when the word has none.
QString ChooseWordRecording(const TWordMedia& media, bool british, bool male);
