// One entry in the folder screen's grid: a hotspot over its picture, its caption and perhaps a description.
#pragma once

#include "exercises/hotspot/Hotspot.h"
#include "screens/folder/FolderEntries.h"
#include "widgets/ListLabel.h"

class TFolderItem
{
public:
    // The position counts from 1. The caption may be as wide as the grid's column.
    TFolderItem(QWidget* screen, TFolderEntry entry, int position, const TRect& pictureRect, int columnStep,
                bool grayed);

    // Draws the picture, the caption's ground and the suggestion mark on the screen's background.
    void Draw(TCanvas& canvas, TBitmap picture) const;
    void UpdateTexts(TLanguage language);
    // Empty for an item that cannot be chosen by voice.
    QString VoiceCommand() const;
    int DescriptionHeight() const { return Entry.Proxy.DescriptionID != 0 ? DescriptionLabel.height() : 0; }

    TFolderEntry Entry;
    TNormalHotspot Hotspot;
    TListLabel CaptionLabel;
    TListLabel DescriptionLabel;

private:
    void SetUpCaption(bool grayed);
    void SetUpDescription(bool grayed);
    TColor TextColor(bool grayed, TColor normal) const;
    void DrawSuggestionMark(TCanvas& canvas) const;

    int position_;
    TRect captionRect_;
    QString spokenCaption_;
};

// Finds the entries' pictures in turn. An entry without one of its own gets the course's picture with the next number.
class TFolderPictures
{
public:
    // At that size, with the overlay of a test or of an interactive dialogue.
    TBitmap Next(const TFolderEntry& entry, TSize size);

private:
    TBitmap Load(const TFolderEntry& entry, TSize size);

    int counter_ = 1;
};
