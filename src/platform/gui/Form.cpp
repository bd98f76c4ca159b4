#include "platform/gui/Form.h"

#include "platform/gui/Application.h"
#include "platform/gui/MessageDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

namespace {

constexpr int BusyPollMs = 20;

std::vector<TForm*>& LivingForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void RunReportingErrors(const std::function<void()>& step)
{
    try {
        if (step)
            step();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace

void TFormDeleter::operator()(TForm* form) const
{
    const std::unique_ptr<TForm> owned(form);
    RunReportingErrors(form->OnDestroy);
    RunReportingErrors([form] { form->BeforeDestruction(); });
}

TForm::TForm(QWidget* parent, Qt::WindowFlags flags)
    : TCustomControl(parent, flags), keyHook_([this](QObject& receiver, QEvent& event) {
          const bool isKey = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
          return isKey && isAncestorOf(static_cast<QWidget*>(&receiver)) && PreviewKey(static_cast<QKeyEvent&>(event));
      }),
      homeLoopLevel_(std::max(LoopLevel(), 1))
{
    SetColor(clWhite);
    LivingForms().push_back(this);
}

TForm::~TForm()
{
    std::erase(LivingForms(), this);
}

std::vector<QPointer<TForm>> TForm::Forms()
{
    return {LivingForms().begin(), LivingForms().end()};
}

void TForm::WhenNotBusy(std::function<void()> action)
{
    RunWhenNotBusy(0, std::move(action));
}

void TForm::RunWhenNotBusy(int delay, std::function<void()> action)
{
    // The timer is not the form's, since the action may destroy the form.
    QTimer::singleShot(delay, QCoreApplication::instance(), [form = QPointer(this), action = std::move(action)] {
        if (form && form->IsBusy())
            form->RunWhenNotBusy(BusyPollMs, action);
        else if (form)
            action();
    });
}

bool TForm::IsBusy() const
{
    return runningHandlers_ > 0 || LoopLevel() > homeLoopLevel_ || IsMessageDialogOpen();
}

bool TForm::event(QEvent* event)
{
    ++runningHandlers_;
    const TScopeExit leave([form = QPointer(this)] {
        if (form)
            --form->runningHandlers_;
    });
    return TCustomControl::event(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    // Should a step fail, the form stays open.
    event->ignore();
    if (!CloseQuery())
        return;
    DoClose();
    event->accept();
}

TForm* FindParentForm(QWidget* widget)
{
    if (widget && !widget->parentWidget())
        return dynamic_cast<TForm*>(widget);
    while (widget && (widget = widget->parentWidget()))
        if (auto* form = dynamic_cast<TForm*>(widget))
            return form;
    return nullptr;
}

void BroadcastMessage(TMessageParam id, TMessageParam param)
{
    for (const QPointer<TForm>& form : TForm::Forms())
        SendMessage(form, id, param);
}

void PostBroadcast(TMessageParam id, TMessageParam param)
{
    for (TForm* form : LivingForms())
        PostMessage(form, id, param);
}
