// Loading the image module is part of every start, so it is measured against the start of an empty Qt window.

#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "report/Report.h"
#include "support/common/Process.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    const QString emptyWindow = "--empty-window";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    if (QApplication::arguments().contains(emptyWindow)) {
        QWidget window;
        window.show();
        QApplication::processEvents();
        return 0;
    }

    Settings().FaceLiftStyle = true;
    SetColorScheme(ColorScheme::FaceLift);
    const double loading = MeasureWallSeconds([] {
        TImageModule images;
        images.LoadLogoImages();
        images.ReloadImageLists();
        images.LoadImageLists();
    });
    const double start = MeasureWallSeconds([&] {
        (void)TChildProcess({QApplication::applicationFilePath(), emptyWindow}).WaitForExit();
    });
    ReportAtMost("load the image module / empty window", loading, start, 0.5);
    return BenchmarkExitCode();
}
