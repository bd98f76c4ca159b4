// What a test replaces for as long as the object lives: the person who answers message boxes, and the clock.
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"

#include <QStringList>

#include <deque>

class TMessageBoxLog
{
public:
    TMessageBoxLog() : previous_(SetMessageBoxHandler([this](const TMessageBox& box) { return Answer(box); })) {}
    TMessageBoxLog(const TMessageBoxLog&) = delete;
    TMessageBoxLog& operator=(const TMessageBoxLog&) = delete;
    ~TMessageBoxLog() { SetMessageBoxHandler(std::move(previous_)); }

    QStringList Texts;
    std::vector<MessageIcon> Icons;
    // Used up in order; after them a box gets its last button.
    std::deque<MessageButton> Answers;

private:
    MessageButton Answer(const TMessageBox& box)
    {
        Texts << box.Text;
        Icons.push_back(box.Icon);
        if (Answers.empty())
            return box.Buttons.back().Id;
        const MessageButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    TMessageBoxHandler previous_;
};

class TManualClock : public IClock
{
public:
    explicit TManualClock(TDateTime start = EncodeDate(2024, 3, 1)) : start_(start) { SetClock(this); }
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;
    ~TManualClock() override { SetClock(nullptr); }

    void Advance(std::int64_t milliseconds) { elapsed_ += milliseconds; }
    TDateTime Now() const override { return start_ + double(elapsed_) / MSecsPerDay; }
    std::int64_t TickCount() const override { return 1000 + elapsed_; }

private:
    TDateTime start_;
    std::int64_t elapsed_ = 0;
};
