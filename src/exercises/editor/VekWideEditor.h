// The rich-text editor with accent input, for the boxes in which a learner types the course language.
#pragma once

#include "exercises/editor/EditorW2.h"
#include "exercises/input/IntlKeysEx.h"

class TVekWideEditorControl : public TWideEditorControl
{
public:
    using TWideEditorControl::TWideEditorControl;

    void SetKeyboardLanguage(TLanguage language) { strip_.SetKeyboardLanguage(language); }

private:
    TIntlKeyMap strip_{*this, [this] { return ReadOnly(); }};
};
