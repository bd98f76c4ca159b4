// The window in which a course's author sees the lines of LogMessage. It opens by itself with each new line.
#pragma once

#include "base/program/MessageLog.h"

#include <QListWidget>
#include <QStatusBar>

#include <memory>

class TMessageLogForm : public QWidget
{
public:
    TMessageLogForm();

    void AddMessage(const QString& text, std::int64_t data, LogKind kind);

private:
    // The lines, or their data as a comma list.
    void CopySelected(bool data) const;
    void UpdateStatus();

    QStatusBar status_;
    QListWidget lines_;
};

// While it lives, logged lines go to the window, which is made for the first of them.
class TMessageLog
{
public:
    TMessageLog();
    ~TMessageLog();

    TMessageLogForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TMessageLogForm> form_;
};
