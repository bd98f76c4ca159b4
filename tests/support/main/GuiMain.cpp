#include "support/common/Folders.h"
#include "support/main/FreshHomes.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const TTempHome home;
    const QString screen = home.Write("run/screen.json", R"({"screens": [{"name": "Test", "x": 0, "y": 0,
        "width": 1280, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshHomes);
    return RUN_ALL_TESTS();
}
