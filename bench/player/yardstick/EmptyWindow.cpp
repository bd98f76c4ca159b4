// The least that a Qt program can be. It reports its first paint as the Player does.

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

class TEmptyWindow : public QWidget
{
    void paintEvent(QPaintEvent*) override { std::fputs("Shown: 0\n", stderr); }
};

} // namespace

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    TEmptyWindow window;
    window.show();
    return QApplication::exec();
}
