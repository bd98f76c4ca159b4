// The navigation-bar items that the screens' bars are made of, in both layouts. Adjust one and give it to AddItem.
#pragma once

#include "base/VekTypes.h"
#include "base/images/SharedImage.h"
#include "widgets/NavBar.h"

class TPlanNode;

// Face-lift layout. All are right-aligned and drawn according to their ID.

// A button with the width of its frame and the course's text as its hint.
TNavBarItem FaceLiftButton(Command id);
// As wide as its caption, which is the course's text in the language that the screens show, unless one is given.
TNavBarItem FaceLiftTextItem(Command id);
TNavBarItem FaceLiftTextItem(Command id, const QString& caption);
// Disabled and of fixed width: a spacer, or with a caption or the right ID a label.
TNavBarItem CreateStandardNavItem(int width, Command id = Command::Spacer);
void DrawFaceLiftNavItem(const TNavBarItem& item, TCanvas& canvas, bool hot, bool down);
// Name plate, next, previous, position, portal buttons, options and help. The node may be null.
void AddFaceLiftStandardItems(TNavBar& bar, const TBitmap& captionBitmap, const TPlanNode* node);
void UpdateNavItemHint(TNavBarItem& item);

// Classic layout.

TNavBarItem ClassicGlyphItem(Command id, SharedImage glyph, TNavAlign align = naRight);
// With the course's text.
TNavBarItem ClassicTextItem(Command id, TNavAlign align = naLeft);
// Enabled when the plan has a node there.
TNavBarItem ClassicNextItem(const TPlanNode* node);
TNavBarItem ClassicPreviousItem(const TPlanNode* node);
TNavBarItem ClassicPositionItem(const TPlanNode& node);
// What the item that leads up to the parent shows of it.
enum class TUpCaption : std::uint8_t
{
    NodeCaption,      // the plan's caption, which follows the language of the screen
    TitleWhenUnnamed, // a parent without a name of its own shows its title text, in the translation language
    Name,             // the parent's name as it stands
};
TNavBarItem ClassicUpItem(const TPlanNode& parent, TUpCaption caption = TUpCaption::NodeCaption);
// Next, the node's position in its folder, previous, up to the parent and help. The node may be null.
void AddClassicNodeItems(TNavBar& bar, const TPlanNode* node, TUpCaption upCaption = TUpCaption::NodeCaption);
// A player's bar: play, stop, rewind, previous and next track on the left; next, the position, previous, up to the
// parent, to the top (in Kellith style) and help (when the course offers it) on the right. The node may be null.
void AddClassicPlayerItems(TNavBar& bar, const TPlanNode* node);

// Gives the items with a text of the course, and the parent's name, that language.
void UpdateNavBarTexts(TNavBar& bar, TLanguage language);
