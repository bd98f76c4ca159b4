// The application object of our programs: it shows message boxes, reports exceptions that leave an event handler and
// prints a stack trace on a fatal signal. The free functions also work under a test's plain QApplication.
#pragma once

#include "platform/core/Geometry.h"
#include "platform/core/MessageBox.h"

#include <QApplication>

#include <exception>
#include <functional>
#include <optional>

class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    TMessageBoxHandler previousHandler_;
};

struct TApplicationEvents
{
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void()> OnIdle;
    // Takes the place of the error box. Not called for EAbort.
    std::function<void(const std::exception&)> OnException;
};
TApplicationEvents& ApplicationEvents();

// Passes it to OnException or shows it, as for one that left an event handler.
void HandleException(const std::exception& error) noexcept;

bool ApplicationIsActive();
// For tests: fixes the answer and fires OnActivate or OnDeactivate; nothing returns to the desktop's own state.
void OverrideApplicationActive(std::optional<bool> active);

// The receiver of messages for the program as a whole. Null when there is none.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// Handles what is pending, except for the user's input.
void ProcessMessages();

// Of the primary screen.
TSize ScreenSize();
TRect ScreenWorkArea();
