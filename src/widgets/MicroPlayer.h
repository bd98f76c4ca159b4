// A small floating player with a play button and a position bar, for a sound that the learner may hear again.
// It plays through the shared audio player.
#pragma once

#include "widgets/ShadowViewer.h"

#include <functional>
#include <optional>

class TMediaPosition : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

    int Position() const { return position_; }
    void SetPosition(int position);
    int Max() const { return max_; }
    void SetMax(int max);

    std::function<void()> OnDragStart;
    // After a drag that moved the thumb.
    std::function<void()> OnChange;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TRect ThumbRect() const;

    int position_ = 0;
    int max_ = 0;
    std::optional<int> dragStart_;
};

class TMicroPlayer : public TShadowViewer
{
public:
    explicit TMicroPlayer(QWidget* parent);

    // Positions are in milliseconds; an end of 0 or less is the end of the item.
    void ShowPlayer(const TRect& rect, const QString& fileName, int startPos, int endPos, bool autoPlay,
                    bool keepHidden);
    // Hides and rewinds it. Stopping the sound is the caller's job.
    void StopPlayer();
    void TogglePlay();

    // The button offers to play.
    bool ShowPlay() const { return showPlay_; }
    TMediaPosition& PositionBar() { return positionBar_; }

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void StartPlayback();
    void Pause();
    void SetShowPlay(bool showPlay);

    TMediaPosition positionBar_{this};
    QString fileName_;
    int startPos_ = 0;
    int endPos_ = 0;
    bool showPlay_ = true;
};
