#include "exercises/input/IntlKeysEx.h"

#include "base/graphics/TextOutput.h"
#include "base/images/SharedImage.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

constexpr int KeyWidth = 32;
constexpr int KeyGap = 2;
constexpr int StripHeight = 47;
constexpr int CapTop = 15;
constexpr int StripGap = 10;

constexpr QStringView DeadKeys = u"´`^¨~¸";
// A row for each dead key, with what it makes of these letters; a blank for nothing.
constexpr QStringView AccentBases = u"AEIOUNC";
constexpr QStringView AccentTable[] = {u"ÁÉÍÓÚ  ", u"ÀÈÌÒÙ  ", u"ÂÊÎÔÛ  ", u"ÄËÏÖÜ  ", u"Ã  Õ Ñ ", u"      Ç"};

constexpr struct
{
    TLanguage Language;
    const char* Keys;
    const char* BaseLetters;
    const char* SpecialLetters;
} Keyboards[] = {{LANG_GERMAN, "´`^¨~¸ß", "SAOU", "ßÄÖÜ"},
                 {LANG_ENGLISH, "£", "", ""},
                 {LANG_FRENCH, "´`^¨~¸œ", "ECIO", "ËÇÏŒ"},
                 {LANG_ITALIAN, "´`^¨~¸", "", ""},
                 {LANG_SPANISH, "´`^¨~¸¿¡ª", "N", "Ñ"}};

QChar WithCase(QChar letter, bool upper)
{
    return upper ? WideUpperCase(letter) : WideLowerCase(letter);
}

qsizetype IndexOfLetter(QStringView letters, int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z ? letters.indexOf(QChar(key)) : -1;
}

bool IsShifted(const QKeyEvent& event)
{
    // The lock bit of X11 and Wayland key maps; Qt has no name for it.
    constexpr quint32 CapsLock = 2;
    return event.modifiers().testFlag(Qt::ShiftModifier) || (event.nativeModifiers() & CapsLock);
}

void PaintLabel(TCanvas& canvas, int x, int number)
{
    const TRect box{x + 5, 0, x + 22, 13};
    canvas.Pen.Color = clGray;
    canvas.RoundRect(box, 4);
    for (const TPoint corner : {box.TopLeft(), TPoint{box.Right - 1, box.Top}, TPoint{box.Left, box.Bottom - 1},
                                TPoint{box.Right - 1, box.Bottom - 1}})
        canvas.SetPixel(corner.X, corner.Y, clSilver);
    canvas.Font = {"Arial", 7, {}, clNavy};
    canvas.TextBackground = clNone;
    UniCanvasTextOut(canvas, x + 8, 1, Format("F%d", number));
}

void PaintCharacter(TCanvas& canvas, int x, QChar character, int index)
{
    // The accents on the first keys are tiny at the size of a letter, and sit at different heights.
    struct TLook
    {
        int Size = 10;
        int Drop = 11;
    };
    constexpr TLook AccentLooks[] = {{14, 9}, {14, 9}, {10, 11}, {11, 13}, {11, 9}, {11, 11}};
    constexpr int FaceWidth = KeyWidth - KeyGap;
    const TLook look = index < std::ssize(AccentLooks) ? AccentLooks[index] : TLook{};
    canvas.Font = {"Arial", look.Size, FontStyle::Bold};
    const TSize extent = UniGetTextExtent(canvas.Font, character);
    UniCanvasTextOut(canvas, x + (FaceWidth - extent.Width) / 2, extent.Height / 2 + look.Drop, character);
}

} // namespace

TIntlKeyMap::TIntlKeyMap(QWidget& input, std::function<bool()> isReadOnly)
    : TCustomControl(&input, Qt::ToolTip | Qt::WindowTransparentForInput), input_(input),
      isReadOnly_(std::move(isReadOnly))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetColor(clWhite);
    input.installEventFilter(this);
}

void TIntlKeyMap::SetKeyboardLanguage(TLanguage language)
{
    const auto* keyboard = std::ranges::find_if(Keyboards, [&](const auto& row) { return row.Language == language; });
    const bool known = keyboard != std::end(Keyboards);
    keys_ = known ? keyboard->Keys : "";
    baseLetters_ = known ? keyboard->BaseLetters : "";
    specialLetters_ = known ? keyboard->SpecialLetters : "";
    resize(std::max(0, int(keys_.size()) * (KeyWidth + KeyGap) - KeyGap), StripHeight);
    if (keys_.isEmpty())
        hide();
    Invalidate();
}

bool TIntlKeyMap::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return HandleKeyPress(static_cast<QKeyEvent&>(*event));
    const bool controlReleased =
        event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control;
    if (controlReleased || event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)
        hide();
    return false;
}

bool TIntlKeyMap::HandleKeyPress(const QKeyEvent& event)
{
    if (event.modifiers().testAnyFlags(Qt::AltModifier | Qt::GroupSwitchModifier) || event.key() == Qt::Key_AltGr ||
        isReadOnly_()) {
        hide();
        return false;
    }
    const bool control = event.modifiers().testFlag(Qt::ControlModifier) || event.key() == Qt::Key_Control;
    const bool hadDeadKey = HasPendingDeadKey();
    // Ctrl pressed again for the letter shows the strip and leaves the accent waiting for that letter.
    const bool translate = control && (!hadDeadKey || event.key() == Qt::Key_Control);
    const QChar typed =
        translate ? ShowAndTranslate(event.key(), IsShifted(event)) : ComposeDeadKey(event.key(), IsShifted(event));
    if (typed.isNull())
        return !hadDeadKey && HasPendingDeadKey();
    QKeyEvent character(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(&input_, &character);
    return true;
}

QChar TIntlKeyMap::ShowAndTranslate(int key, bool shifted)
{
    ShowStrip();
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + keys_.size()) {
        const QChar character = keys_.at(key - Qt::Key_F1);
        if (!DeadKeys.contains(character))
            return WithCase(character, shifted);
        pendingDeadKey_ = character;
    }
    const qsizetype letter = IndexOfLetter(baseLetters_, key);
    return letter < 0 ? QChar() : WithCase(specialLetters_.at(letter), shifted);
}

QChar TIntlKeyMap::ComposeDeadKey(int key, bool shifted)
{
    if (!HasPendingDeadKey() || key == Qt::Key_Shift)
        return {};
    const QStringView accented = AccentTable[DeadKeys.indexOf(std::exchange(pendingDeadKey_, {}))];
    const qsizetype letter = IndexOfLetter(AccentBases, key);
    return letter < 0 || accented[letter] == u' ' ? QChar() : WithCase(accented[letter], shifted);
}

void TIntlKeyMap::ShowStrip()
{
    if (keys_.isEmpty())
        return;
    const QPoint origin = input_.mapToGlobal(QPoint());
    const QRect monitor = input_.screen()->geometry();
    const int rightmost = monitor.x() + monitor.width() - width();
    move(std::max(monitor.x(), std::min(origin.x(), rightmost)), origin.y() - StripGap - height());
    show();
}

void TIntlKeyMap::Paint()
{
    for (int index = 0; index < keys_.size(); ++index) {
        const int x = index * KeyWidth;
        Canvas().Draw(x, CapTop, SharedBitmap(SharedImage::Key));
        PaintLabel(Canvas(), x, index + 1);
        PaintCharacter(Canvas(), x, WideUpperCase(keys_.at(index)), index);
    }
}
