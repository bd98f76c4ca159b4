#include "exercises/controls/ExerciseStage.h"

#include "base/graphics/PictureFiles.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "platform/gui/Application.h"

#include <QCoreApplication>
#include <QTest>

namespace {

constexpr TRect ControlBounds{10, 10, 510, 290};

TContainerWriter CourseItems()
{
    TContainerWriter items;
    for (const auto& [name, color] : {std::pair{"RED.PNG", clMaroon}, {"GREEN.PNG", clGreen}, {"BLUE.PNG", clNavy}}) {
        TBitmap picture(60, 40);
        picture.Fill(color);
        items.Add(name, BitmapToPngWithAlpha(picture));
    }
    return items.Add(TTableWriter("_ERR", {Column::String("KEY", 8).Key(), Column::Integer("TEXT")}).Row({"xx08", 7}))
        .Add(TextTable().Row({7, LANG_ENGLISH, "Mind the accent"}))
        .Add(MakeTable("_DCT", "ID LANGUAGE WORD$ TRANSCRIPTION$")
                 .Row({FirstWord, LANG_ENGLISH, "two", "t uw"})
                 .Row({FirstWord + 1, LANG_ENGLISH, "too", "t uw"}));
}

} // namespace

void PrintTo(const TExerciseResult& result, std::ostream* out)
{
    *out << result.Correct << " of " << result.Total << ", answered " << result.Answered << ", score " << result.Score;
}

TExerciseStage::TExerciseStage()
{
    Course.Patch(CourseItems());
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    ErrorInterface().Open();
    Course.ReopenDictionary();
    images_.ReloadImageLists();
    images_.LoadImageLists();
    OverrideApplicationActive(true);
    form_.SetColor(GetSchemeColor(SchemeColor::Background));
    form_.resize(ControlBounds.Right + ControlBounds.Left, ControlBounds.Bottom + ControlBounds.Top);
    form_.show();
    // It stands in for the main form as well.
    SetMainForm(&form_);
    form_.activateWindow();
    EXPECT_TRUE(WaitFor([this] { return form_.isActiveWindow(); }));
}

TExerciseStage::~TExerciseStage()
{
    SetMainForm(nullptr);
    OverrideApplicationActive({});
}

void TExerciseStage::Place(TBaseExerciseControl& control)
{
    control_ = &control;
    control.SetBounds(ControlBounds);
    control.SetLanguage(LANG_FRENCH);
    control.show();
}

TVekControl& TExerciseStage::AddText(TVekControlMode mode, const QString& text, const QStringList& answersOfGaps)
{
    TVekControl& control = Add<TVekControl>();
    control.Mode = mode;
    QString sentences;
    for (int gap = 0; gap < answersOfGaps.size(); ++gap)
        sentences += Format("{ /ID=#%.2d { {%s} } }", gap + 1, answersOfGaps[gap]);
    if (!sentences.isEmpty())
        control.ExerciseData = ParseExerciseData(WideToAnsi("{ /EXTYPE=2 {" + sentences + "} }"), LANG_FRENCH);
    control.SetTabStops({40});
    control.SetText(text.split('\n'));
    return control;
}

QPoint TExerciseStage::InWindow(TPoint point) const
{
    return ToQPoint(point + ControlBounds.TopLeft());
}

void TExerciseStage::Press(TPoint point)
{
    QTest::mousePress(form_.windowHandle(), Qt::LeftButton, {}, InWindow(point));
}

void TExerciseStage::Move(TPoint point)
{
    QTest::mouseMove(form_.windowHandle(), InWindow(point));
}

void TExerciseStage::Release(TPoint point)
{
    QTest::mouseRelease(form_.windowHandle(), Qt::LeftButton, {}, InWindow(point));
}

void TExerciseStage::Click(TPoint point, Qt::MouseButton button)
{
    QTest::mouseClick(form_.windowHandle(), button, {}, InWindow(point));
}

void TExerciseStage::Drag(TPoint from, TPoint to)
{
    Press(from);
    Move(to);
    Release(to);
}

void TExerciseStage::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form_.windowHandle(), key, modifiers);
}

void TExerciseStage::Type(const QString& text)
{
    for (const QChar c : text) {
        const Qt::Key key = c == u'\t' ? Qt::Key_Tab : Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, form_.windowHandle(), key, QString(c), {});
    }
}

QImage TExerciseStage::Shot(const TRect& rect)
{
    return form_.grab(QRect(InWindow(rect.TopLeft()), ToQSize(rect.Size()))).toImage();
}

TRect TExerciseStage::NextChange()
{
    const QImage before = Shot();
    QImage after;
    EXPECT_TRUE(WaitFor([&] { return (after = Shot()) != before; }));
    TRect changed;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                changed = changed.United(TRect::Bounds(x, y, 1, 1));
        }
    }
    return changed;
}

QList<int> TExerciseStage::OverflowReports()
{
    QCoreApplication::sendPostedEvents();
    return std::exchange(form_.OverflowReports, {});
}

int TExerciseStage::FloatingTiles() const
{
    return int(std::ranges::count_if(form_.children(), [](QObject* child) {
        const auto* picture = dynamic_cast<TDragWindow*>(child);
        return picture && picture->isVisible();
    }));
}

void TExerciseStage::TRecordingForm::HandleMessage(TMessage& message)
{
    using enum AppMessage;
    static const std::map<AppMessage, QString> textRequests = {{LinkCommand, "link "},
                                                               {OpenGrammarDocument, "magazine "},
                                                               {LookUpWord, "sound "},
                                                               {StartSentence, "sentence "},
                                                               {RecognizeAgain, "speak "}};
    if (const auto request = textRequests.find(message.Id<AppMessage>()); request != textRequests.end())
        Requests << request->second + message.Data<QString>();
    else if (message.Is(LookUpWordAt))
        Requests << "look up " + message.Data<TDictLookUp>().Word;
    else if (message.Is(PlayTrack)) {
        const auto& track = message.Data<TTrackRequest>();
        Requests << (track.Play ? "play " : "choose ") + QString(QChar(track.Letter));
        TrackPlace = track.Position;
    } else if (message.Is(ShowErrorBubble))
        Requests << "explain " + message.Data<TErrorBubble>().Text.GetText(LANG_ENGLISH).trimmed();
    else if (message.Is(HideErrorBubble))
        Requests << "hide";
    else if (message.Is(ContentOverflow))
        OverflowReports << message.Param();
}

bool IsFramedInRed(const QImage& shot)
{
    const QPoint middle = shot.rect().center();
    return std::ranges::all_of(
        std::initializer_list<QPoint>{
            {0, middle.y()}, {shot.width() - 1, middle.y()}, {middle.x(), 0}, {middle.x(), shot.height() - 1}},
        [&](QPoint point) { return shot.pixelColor(point) == QColor(Qt::red); });
}

QStringList Entries(TVekControl& control)
{
    QStringList entries;
    for (const TGapPos& gap : control.Layout().Gaps)
        entries << gap.Entry;
    return entries;
}

TPoint GapAt(TVekControl& control, int gap)
{
    return control.Layout().Gaps.at(gap).Rect.Center();
}

TRect WordRect(TVekControl& control, const QString& word)
{
    const auto& texts = control.Layout().Texts;
    return texts.at(std::ranges::find(texts, word, &TDrawnText::Text) - texts.begin()).Rect;
}
