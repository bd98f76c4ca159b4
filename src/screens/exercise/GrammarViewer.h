// Shows a grammar text of the text pool in a box, with the lines before its first empty line as the heading.
#pragma once

#include "base/VekTypes.h"
#include "platform/gui/Control.h"

class TWideEditorControl;

struct TGrammarLook
{
    // A viewer that takes the size of its text leaves more room around it.
    bool Padded = false;
    bool Shadowed = false;
};

class TGrammarViewer : public TCustomControl
{
public:
    // Hidden at first.
    explicit TGrammarViewer(QWidget* parent);

    // With an empty size it takes that of the text; otherwise the text is cut off. Throws for a missing text.
    void LoadGrammar(int textID, TLanguage language, TSize size, TGrammarLook look);
    QString Headline() const;
    int GetTextBottom() const;
    // Draws the box in its printed form with the text over it, at that place of the canvas.
    void PrintTo(TCanvas& canvas, TPoint at);
    // Shows the course's author that the viewer covers something.
    void SetMarked(bool marked);

    std::function<void(int textID)> OnLink;

protected:
    void Paint() override;

private:
    void SplitOffHeadline();
    // Returns the height of the body's text.
    int PlaceEditors(int width, int sidePad, int topPad);

    TWideEditorControl* headEditor_;
    TWideEditorControl* bodyEditor_;
    int headerHeight_ = 0;
    int shadowDepth_ = 0;
    bool marked_ = false;
    bool overflow_ = false;
};
