// Answers the modal dialogs that the code under test opens, as the learner would, from the dialog's own event loop.
// A modal window that no answer is given for, or a dialog that its answer leaves open, fails the test and is closed:
// a fault then shows as a failure at once, not as a test that waits for ever.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <vector>

class TDialogAnswers
{
public:
    TDialogAnswers();
    TDialogAnswers(const TDialogAnswers&) = delete;
    TDialogAnswers& operator=(const TDialogAnswers&) = delete;

    // Every dialog of this class gets the answer. An answer that returns false has not answered yet (it waits for the
    // dialog to fill, say) and is asked again later; one that returns nothing or true must have closed the dialog.
    template <class Dialog, class Answer>
    void On(Answer answer)
    {
        rows_.push_back({[](QWidget& widget) { return dynamic_cast<Dialog*>(&widget) != nullptr; },
                         [answer = std::move(answer)](QWidget& widget) mutable {
                             auto& dialog = dynamic_cast<Dialog&>(widget);
                             if constexpr (std::is_void_v<std::invoke_result_t<Answer&, Dialog&>>) {
                                 answer(dialog);
                                 return true;
                             } else {
                                 return bool(answer(dialog));
                             }
                         }});
    }

    // The dialogs that their answers closed.
    int Answered() const { return answered_; }

private:
    struct TRow
    {
        std::function<bool(QWidget&)> Fits;
        std::function<bool(QWidget&)> Answer;
    };

    void Look();
    void Answer(QWidget& dialog, std::size_t row);

    std::vector<TRow> rows_;
    // The dialogs whose answers are on their way or running: an answer may open a box of its own, which is looked at
    // meanwhile.
    std::vector<QPointer<QWidget>> answering_;
    int answered_ = 0;
    QTimer timer_;
};
