// The tutor's place on the screen: a still picture while no video plays, and a click repeats the last comment.
// It also passes a comment's transcription on to the screen's instruction panel.
#pragma once

#include "base/VekTypes.h"
#include "exercises/hotspot/Hotspot.h"
#include "media/tutor/VideoSeams.h"

#include <QTimer>

class QCheckBox;
class TVekForm;

class TVideoDisplay : public TNormalHotspot, public IVideoDisplay
{
public:
    explicit TVideoDisplay(QWidget* parent);

    void SetScreen(TVekForm* screen) { screen_ = screen; }
    void LoadStillPicture(const QString& name);
    const TBitmap& StillPicture() const { return stillPicture_; }
    // Face-lift layout: what lies behind the tutor, at the usual place or at that of the thumbnail mode.
    void SetBackgroundMode(bool alternative);
    const TBitmap& BackgroundBitmap() const { return background_; }

    QWidget* VideoWindow() override { return this; }
    const TBitmap* VideoBackground() const override { return &background_; }
    void ShowTranscription(int textID) override;
    void HideTranscription() override;
    void UpdateTranscription(TLanguage language);

protected:
    void Paint() override;

private:
    void RepeatComment();
    void CreateVideoSwitch();
    void UpdateVideoSwitch();

    TVekForm* screen_ = nullptr;
    TBitmap stillPicture_;
    TBitmap background_;
    int transcriptionID_ = 0;
    QCheckBox* videoSwitch_ = nullptr;
    QTimer switchTimer_;
};
