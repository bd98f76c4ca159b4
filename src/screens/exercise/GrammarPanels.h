// The grammar of the current exercise: a viewer that stands in the layout or pops up on a command, and a second one
// for the texts that its links lead to.
#pragma once

#include "base/program/Commands.h"
#include "screens/exercise/GrammarViewer.h"

class TVekForm;

class TGrammarPanels
{
public:
    // The viewers become children of the screen, which must outlive this.
    explicit TGrammarPanels(TVekForm& screen);

    // The ID 0 leaves the exercise without grammar.
    void PlaceGrammarViewer(int textID);
    // Empty unless the grammar stands in the layout.
    TRect StaticBounds() const;
    void SetMarked(bool marked) { viewer_.SetMarked(marked); }
    // Null while the exercise has no grammar, or hides it.
    TGrammarViewer* Viewer() { return placement_ == Placement::None ? nullptr : &viewer_; }

    // The command is the bar's item that was used.
    void ShowGrammarPopup(Command command);
    void HidePopups();
    // Whether the object shows the text of one of the viewers.
    bool IsText(const QObject& object) const;

    // A popup has come up, or the last one has gone.
    std::function<void(bool shown)> OnPopup;

private:
    enum class Placement
    {
        None,
        Static,
        Popup
    };

    TPoint PopupPosition(Command command) const;
    void ShowLinkedGrammar(int textID);
    TRect LinkedBounds(TSize size) const;
    void PopUp(TGrammarViewer& viewer, TPoint position);

    TVekForm& screen_;
    TGrammarViewer viewer_;
    TGrammarViewer linked_;
    Placement placement_ = Placement::None;
};
