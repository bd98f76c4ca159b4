// The voice-command panel: a microphone that shows whether the recognizer listens, a meter of the input level and,
// in the classic layout, the last command with a mark for how well it was understood.
#pragma once

#include "platform/gui/Control.h"
#include "widgets/RecognitionIndicator.h"

#include <QTimer>

#include <functional>

class TVocaroPanel : public TCustomControl, public IRecognitionIndicator
{
public:
    enum class Mark
    {
        None,
        Wrong,
        Unsure,
        Right
    };

    explicit TVocaroPanel(QWidget* parent = nullptr);

    void ShowConfidence(int percent) override;
    void SetLevel(int level) override;
    void ShowText(const QString& text) override;
    void SetListening(bool listening) override;
    void SetInactive(bool inactive) override;
    void SetBusy(bool busy) override;
    bool WantsLevel() const override { return animated_; }

    Mark ShownMark() const { return mark_; }
    int Level() const { return level_; }
    // What the face-lift meter shows on its way to the level.
    int MeterLevel() const { return meterLevel_; }
    const QString& CommandText() const { return commandText_; }

    // A double click asks to switch recognition on or off.
    std::function<void()> OnToggle;

protected:
    void Paint() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ChangeState(bool& state, bool value);
    void StoreLevel(int level);
    void MoveMeter();
    void PaintClassic();
    void PaintMark();
    void PaintFaceLift();

    static constexpr int NoScore = -1;

    bool listening_ = false;
    bool inactive_ = false;
    bool animated_ = false;
    Mark mark_ = Mark::None;
    int scoreShown_ = NoScore;
    int level_ = 0;
    int meterLevel_ = 0;
    std::int64_t levelTime_ = 0;
    QString commandText_;
    QTimer clearTimer_;
    QTimer acceptedTimer_;
    QTimer meterTimer_;
};
