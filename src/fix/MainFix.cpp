#include "fix/MainFix.h"

#include "fix/updater/Updater.h"
#include "platform/gui/Application.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr QSize ClientSize(340, 173);
constexpr QRect MemoBounds(0, 0, 340, 113);
constexpr QRect StartButtonBounds(246, 130, 81, 31);

} // namespace

TForm3::TForm3(const TBaggage& payload)
    : payload_(payload), memo_(new QPlainTextEdit(this)), startButton_(new QPushButton("Start", this))
{
    setWindowTitle("Fix");
    setFixedSize(ClientSize);
    move(screen()->availableGeometry().center() - rect().center());
    memo_->setGeometry(MemoBounds);
    memo_->setReadOnly(true);
    startButton_->setGeometry(StartButtonBounds);
    startButton_->setFocus();
    connect(startButton_, &QPushButton::clicked, this, &TForm3::StartButtonClick);
}

void TForm3::StartButtonClick()
{
    startButton_->setEnabled(false);
    try {
        UpdateInstalledPlayers(payload_, [this](const QString& line) {
            memo_->appendPlainText(line);
            ProcessMessages();
        });
    } catch (const std::exception& error) {
        HandleException(error);
    }
}
