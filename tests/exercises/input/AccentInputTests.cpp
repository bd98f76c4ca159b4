#include "base/images/ImageMod.h"
#include "exercises/input/IntlKeysEx.h"
#include "exercises/input/VekEditEx.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plays keys as a keyboard sends them, Ctrl and Shift as keys of their own: "ctrl F1 /ctrl +e" holds Ctrl for F1,
// lets it go, and types a capital E with Shift held for it. "shift" presses Shift alone, "caps" turns Caps Lock on,
// "alt" holds Alt for the rest.
class AccentInput : public testing::Test
{
protected:
    void SetUp() override
    {
        edit.move(300, 300);
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
    }

    void Play(QStringView keys)
    {
        held_ = {};
        capsLock_ = false;
        for (const QStringView token : keys.split(u' ', Qt::SkipEmptyParts))
            PlayToken(token);
    }

    TIntlKeyMap& Strip() { return *edit.findChild<TIntlKeyMap*>(); }

    TImageModule images; // for the strip's key caps
    TVekEdit edit{nullptr};

private:
    void PlayToken(QStringView token)
    {
        if (token == u"ctrl" || token == u"/ctrl") {
            const bool press = token == u"ctrl";
            held_.setFlag(Qt::ControlModifier, press);
            return Send(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, held_, {});
        }
        if (token == u"alt") {
            held_ |= Qt::AltModifier;
            return Send(QEvent::KeyPress, Qt::Key_Alt, held_, {});
        }
        if (token == u"shift")
            return Send(QEvent::KeyPress, Qt::Key_Shift, held_ | Qt::ShiftModifier, {});
        if (token == u"caps") {
            capsLock_ = true;
            return;
        }
        const bool shift = token.startsWith(u'+');
        const QStringView name = token.mid(shift ? 1 : 0);
        const Qt::KeyboardModifiers modifiers = held_ | (shift ? Qt::ShiftModifier : Qt::NoModifier);
        int key = 0;
        QString text;
        if (name.size() > 1 && name.front() == u'F') {
            key = Qt::Key_F1 + name.mid(1).toInt() - 1;
        } else {
            key = name.front().toUpper().unicode();
            const bool upper = shift != capsLock_;
            if (!held_.testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
                text = upper ? name.toString().toUpper() : name.toString();
        }
        Send(QEvent::KeyPress, key, modifiers, text);
        Send(QEvent::KeyRelease, key, modifiers, text);
    }

    void Send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        // The lock bit of an X11 key state.
        constexpr quint32 CapsLockBit = 2;
        QKeyEvent event(type, key, modifiers, 0, 0, capsLock_ ? CapsLockBit : 0, text);
        QCoreApplication::sendEvent(&edit, &event);
    }

    Qt::KeyboardModifiers held_;
    bool capsLock_ = false;
};

TEST_F(AccentInput, GivesEachLanguagesLettersAndAccents)
{
    const struct
    {
        TLanguage language;
        const char16_t* keys;
        const char16_t* typed;
    } cases[] = {
        {LANG_GERMAN, u"ctrl F1 /ctrl e ctrl F1 /ctrl +e ctrl F1 a /ctrl", u"éÉá"},
        // Pressing Ctrl again for the letter leaves the accent waiting.
        {LANG_GERMAN, u"ctrl F1 /ctrl ctrl a /ctrl ctrl F2 /ctrl ctrl +e /ctrl", u"áÈ"},
        {LANG_GERMAN, u"ctrl F2 /ctrl shift +e", u"È"},
        {LANG_GERMAN, u"ctrl F7 +F7 s +s a +a /ctrl", u"ßßßßäÄ"},
        {LANG_GERMAN, u"caps ctrl a +a /ctrl", u"ÄÄ"},
        // What an accent cannot take is typed as it is, and the accent is gone.
        {LANG_GERMAN, u"ctrl F1 /ctrl n ctrl F5 /ctrl e ctrl F1 /ctrl 1 e ctrl F8 /ctrl x", u"ne1ex"},
        {LANG_GERMAN, u"ctrl alt a F1", u""},
        {LANG_FRENCH, u"ctrl o +o e c i F7 +F7 /ctrl", u"œŒëçïœŒ"},
        {LANG_FRENCH, u"ctrl F5 /ctrl n ctrl F6 /ctrl c ctrl F6 /ctrl a e", u"ñçae"},
        {LANG_ENGLISH, u"ctrl F1 +F1 F2 /ctrl", u"££"},
        {LANG_SPANISH, u"ctrl F7 F8 F9 F10 n +n F4 /ctrl u", u"¿¡ªñÑü"},
        {LANG_ITALIAN, u"ctrl F6 /ctrl c ctrl F7 o /ctrl", u"ç"},
        {LANG_DUTCH, u"ctrl F1 /ctrl e", u"e"},
    };
    for (const auto& [language, keys, typed] : cases) {
        edit.clear();
        edit.SetKeyboardLanguage(language);
        Play(keys);
        EXPECT_EQ(edit.text(), QString::fromUtf16(typed)) << QString::fromUtf16(keys).toStdString();
    }
}

TEST_F(AccentInput, StripShowsWhileCtrlIsDownAndTheAccentOutlastsIt)
{
    edit.SetKeyboardLanguage(LANG_SPANISH);
    EXPECT_EQ(Strip().size(), QSize(304, 47));
    edit.SetKeyboardLanguage(LANG_GERMAN);
    EXPECT_EQ(Strip().size(), QSize(236, 47));
    EXPECT_FALSE(Strip().isVisible());
    Play(u"ctrl");
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_EQ(Strip().pos(), edit.mapToGlobal(QPoint(0, -10 - 47)));
    Play(u"ctrl F1 /ctrl");
    EXPECT_FALSE(Strip().isVisible());
    EXPECT_TRUE(Strip().HasPendingDeadKey());
    Play(u"ctrl");
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_TRUE(Strip().HasPendingDeadKey());
    edit.clearFocus();
    EXPECT_FALSE(Strip().isVisible());
    edit.setFocus();
    Play(u"o");
    EXPECT_EQ(edit.text(), u"ó");
}

TEST_F(AccentInput, KeyLabelsHaveSilverCorners)
{
    edit.SetKeyboardLanguage(LANG_ITALIAN);
    const QImage strip = Strip().grab().toImage();
    for (const int x : {5, 21, 5 + 32, 21 + 32})
        for (const int y : {0, 12})
            EXPECT_EQ(strip.pixel(x, y), qRgb(0xC0, 0xC0, 0xC0)) << x << ", " << y;
    EXPECT_EQ(strip.pixel(13, 0), qRgb(0x80, 0x80, 0x80));
}

} // namespace
