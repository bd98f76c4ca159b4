// A level meter: a row of segments that light up to the level of the microphone, green, then amber, then red.
#pragma once

#include "platform/gui/Control.h"

class TVPPanel : public TCustomControl
{
public:
    static constexpr int FullLevel = 100;

    explicit TVPPanel(QWidget* parent = nullptr);

    // In dB, from 0 to FullLevel.
    void SetLevel(int level);
    int Level() const { return level_; }
    // How many segments are lit.
    int LitSegments() const;
    int SegmentCount() const;

protected:
    void Paint() override;

private:
    int level_ = 0;
};
