// A visible editor that has the focus.
#pragma once

#include "base/images/ImageMod.h"
#include "exercises/editor/DisplayList.h"
#include "exercises/editor/VekWideEditor.h"
#include "exercises/editor/document/EditorStream.h"
#include "support/common/Printers.h"

#include <QTest>
#include <gtest/gtest.h>

class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        editor.SetBorderStyle(bsNone);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.setFocus();
    }

    void Load(const TEditorDocument& document)
    {
        TMemoryStream stream(EncodeEditorStream(document));
        editor.LoadFromStream(&stream, true);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&editor, key, modifiers); }

    // Just inside the character's left edge.
    QPoint PointOf(int pos)
    {
        const TCharInfo info = editor.GetCharInfo(pos);
        return {info.X + 1, info.Top + info.LineHeight / 2 - editor.OffsetY()};
    }

    TImageModule images; // for the accent strip
    TVekWideEditorControl editor;
};
