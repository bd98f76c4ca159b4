// The base of screens and of windows that draw themselves: a top-level window without a parent, a child with one.
// Make it with CreateForm, which lets a base class call overrides at the start and the end of the form's life.
#pragma once

#include "platform/gui/Control.h"

#include <memory>
#include <vector>

class QKeyEvent;

struct TFormDeleter
{
    void operator()(TForm* form) const;
};
template <class Form>
using TFormPtr = std::unique_ptr<Form, TFormDeleter>;

template <class Form, class... Arguments>
TFormPtr<Form> CreateForm(Arguments&&... arguments);

class TForm : public TCustomControl
{
public:
    explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TForm() override;

    // Oldest first.
    static std::vector<QPointer<TForm>> Forms();

    // Runs the action from the event loop as soon as none of the form's handlers can be on the stack: never under a
    // message box, a menu or a modal dialog. The action may destroy the form; it is dropped if the form goes first.
    void WhenNotBusy(std::function<void()> action);

    // Called at the start of destruction, while the form is still whole.
    std::function<void()> OnDestroy;

protected:
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    // Sees key presses and releases meant for the form or a widget on it. True keeps the key from that widget.
    virtual bool PreviewKey(QKeyEvent&) { return false; }
    // close() and the close box ask the first and, if it agrees, call the second and hide the form.
    virtual bool CloseQuery() { return true; }
    virtual void DoClose() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend TFormDeleter;
    template <class Form, class... Arguments>
    friend TFormPtr<Form> CreateForm(Arguments&&... arguments);

    bool IsBusy() const;
    void RunWhenNotBusy(int delay, std::function<void()> action);

    TMessageHook keyHook_;
    int homeLoopLevel_;
    int runningHandlers_ = 0;
};

template <class Form, class... Arguments>
TFormPtr<Form> CreateForm(Arguments&&... arguments)
{
    auto form = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
    static_cast<TForm&>(*form).AfterConstruction();
    return TFormPtr<Form>(form.release());
}

// Sends or posts to every form.
void BroadcastMessage(TMessageParam id, TMessageParam param = {});
void PostBroadcast(TMessageParam id, TMessageParam param = {});
