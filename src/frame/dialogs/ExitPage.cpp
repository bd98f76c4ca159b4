#include "frame/dialogs/ExitPage.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/PrjIF.h"

#include <QBoxLayout>
#include <QDialog>
#include <QTextBrowser>

namespace {

// Takes the page and its pictures from the course's containers, and from nowhere else.
class TCoursePageView : public QTextBrowser
{
public:
    QVariant loadResource(int, const QUrl& name) override
    {
        const QString item = name.path();
        return QByteArray::fromStdString(Baggage().FileExists(item) ? Baggage().ReadItem(item) : std::string());
    }
};

} // namespace

void ShowExitPage()
{
    QDialog window;
    window.setWindowTitle(FrameState().AppTitle);
    window.setFixedSize(Settings().ExitPageWidth, Settings().ExitPageHeight);
    TCoursePageView page;
    page.setFrameShape(QFrame::NoFrame);
    QVBoxLayout layout(&window);
    layout.setContentsMargins({});
    layout.addWidget(&page);

    QUrl document("bag:" + Settings().ExitPage);
    document.setFragment(QString::number(ProjectInterface().GetTranslationLanguage()));
    page.setSource(document, QTextDocument::HtmlResource);
    window.exec();
}
