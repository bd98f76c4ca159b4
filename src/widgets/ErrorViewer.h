// Explains a mistake, near the item that it concerns, in any of the languages that the explanation has.
#pragma once

#include "base/VekClasses.h"
#include "widgets/ShadowViewer.h"

class TErrorViewer : public TShadowViewer
{
public:
    explicit TErrorViewer(QWidget* parent);

    TMultiLangText Texts;

    TLanguage Language() const { return language_; }
    void SetLanguage(TLanguage language);
    // For the longest of the languages, so that switching between them keeps the size.
    int GetRequiredHeight() const;
    // At its present height, above the rectangle or, where there is no room, below it.
    void ShowAt(const TRect& rect, bool keepPosition);

protected:
    void Paint() override;

private:
    TLanguage language_ = LANG_NONE;
};
