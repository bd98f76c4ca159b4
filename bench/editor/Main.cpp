// The editor's layout against QTextDocument's, and a keystroke in a long text against one in a short text.
#include "exercises/editor/EditorW2.h"
#include "report/Report.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextDocument>

#include <random>

namespace {

constexpr int LongText = 60'000;
constexpr int ShortText = 600;
constexpr QSize ViewSize{500, 120}; // which the short text fills too

QString Prose(int length)
{
    const QStringList words = QString("the learner reads a short grammar text, and then answers questions").split(' ');
    std::mt19937 random(1);
    QString text;
    while (text.size() < length)
        text += words[random() % words.size()] + (random() % 80 == 0 ? '\r' : ' ');
    return text.left(length);
}

void ShowText(TWideEditorControl& editor, int length)
{
    editor.resize(ViewSize);
    editor.SetText(Prose(length));
    editor.show();
    QApplication::processEvents();
}

double KeystrokeSeconds(int length)
{
    TWideEditorControl editor;
    ShowText(editor, length);
    editor.SetCaretPos(ShortText / 4);
    const auto press = [&](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &event);
        QApplication::processEvents();
    };
    const auto typeAndTakeBack = [&] {
        press(Qt::Key_X, "x");
        press(Qt::Key_Backspace, {});
    };
    return MeasureSeconds(typeAndTakeBack) / 2;
}

void CompareLayout()
{
    TWideEditorControl editor;
    ShowText(editor, LongText);
    QTextDocument document;
    document.setDefaultFont(ToQFont(editor.Font()));
    document.setPlainText(editor.Text());
    const double yardstick = MeasureSeconds([&] {
        document.setTextWidth(editor.GetLineWidth());
        benchmark::DoNotOptimize(document.size());
    });
    ReportAtMost("full layout of 60,000 characters", MeasureSeconds([&] { editor.RelayoutAll(); }), yardstick, 2);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    CompareLayout();
    ReportAtMost("keystroke in 60,000 characters against 600", KeystrokeSeconds(LongText), KeystrokeSeconds(ShortText),
                 3);
    return BenchmarkExitCode();
}
