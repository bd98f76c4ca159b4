// The one window of Fix: a report, and a button that starts the repair once.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TBaggage;

class TForm3 : public QDialog
{
public:
    explicit TForm3(const TBaggage& payload);

private:
    void StartButtonClick();

    const TBaggage& payload_;
    QPlainTextEdit* memo_;
    QPushButton* startButton_;
};
