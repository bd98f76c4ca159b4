#include "support/dialogs/DialogAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the learner would read in the window: its title, and its message or the state of its file choice.
QString Describe(const QWidget& window)
{
    QStringList parts{window.metaObject()->className(), '"' + window.windowTitle() + '"'};
    if (const auto* box = qobject_cast<const QMessageBox*>(&window)) {
        parts << box->text() << box->informativeText();
    } else if (const auto* files = qobject_cast<const QFileDialog*>(&window)) {
        const auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        parts << "in " + files->directory().path() << "name field \"" + (name ? name->text() : QString()) + '"'
              << "chosen: " + files->selectedFiles().join(", ");
    } else {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                parts << label->text();
        }
    }
    parts.removeAll(QString());
    return parts.join(" | ");
}

void FailAndClose(QWidget& window, const char* what)
{
    ADD_FAILURE() << what << ": " << Describe(window).toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    if (window.isVisible())
        window.hide();
}

} // namespace

TDialogAnswers::TDialogAnswers()
{
    timer_.callOnTimeout([this] { Look(); });
    timer_.start(10);
}

void TDialogAnswers::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || std::ranges::any_of(answering_, [&](const QPointer<QWidget>& dialog) { return dialog == modal; }))
        return;
    const auto row = std::ranges::find_if(rows_, [&](const TRow& candidate) { return candidate.Fits(*modal); });
    if (row == rows_.end())
        return FailAndClose(*modal, "A modal window that the test gives no answer for");
    // Not from this timer's own call: a box that the answer opens would then never be looked at, since a timer does
    // not fire again while its call runs.
    answering_.emplace_back(modal);
    QTimer::singleShot(0, &timer_, [this, dialog = QPointer(modal), index = std::size_t(row - rows_.begin())] {
        if (dialog)
            Answer(*dialog, index);
    });
}

void TDialogAnswers::Answer(QWidget& dialog, std::size_t row)
{
    const QPointer<QWidget> alive(&dialog);
    const bool answered = rows_[row].Answer(dialog);
    std::erase(answering_, alive);
    if (!answered)
        return;
    if (alive && alive->isVisible())
        return FailAndClose(*alive, "A dialog that its answer left open");
    ++answered_;
}
