// The recognition panel of the exercise screen, and the sentence training that shows its sentence there.
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "platform/core/Text.h"
#include "screens/exercise/Exercise.h"
#include "speech/panel/SagiPanel.h"

namespace {

constexpr int SentenceTop = 139;
constexpr int SentenceHeight = 404;
constexpr TRect SentenceMargins{0, 0, 0, 5};
constexpr TRect FaceLiftPictureColumn{631, 108, 860, 708};
constexpr int ClassicPictureColumnWidth = 200;

// The panel of a sentence training must not reach into the picture's column.
int PictureColumnLeft()
{
    if (Settings().FaceLiftStyle)
        return FaceLiftPictureColumn.Left;
    return Settings().ContentClientWidth - ClassicPictureColumnWidth;
}

} // namespace

QString SentenceTrainingText(const TExercise& exercise)
{
    return exercise.MEX.isEmpty() ? QString() : Trim(exercise.MEX.first());
}

void TExerciseForm::CreateRecognitionPanel()
{
    recognitionPanel_ = new TSagiPanel(this);
    recognitionPanel_->hide();
    recognitionPanel_->SetBounds(GetLayoutRect(LayoutArea::RecognitionPanel));
    recognitionPanel_->SetTextMargins(GetLayoutRect(LayoutArea::RecognitionMargins));
    recognitionPanel_->SetTextAreaWidth(GetLayoutMetric(LayoutMetric::RecognitionTextWidth));
    recognitionPanel_->SetAltLayout(true);
    if (Settings().FaceLiftStyle) {
        recognitionPanel_->OnPaintBackground = [this](TBitmap& ground) {
            const TRect place = recognitionPanel_->BoundsRect();
            if (!Background.IsEmpty())
                TCanvas(ground).CopyRect(ground.Bounds(), Background, place);
        };
    }
}

// Measured before the picture is chosen: a long sentence takes the picture's place.
void TExerciseForm::MeasureSentence()
{
    sentenceTooWide_ = false;
    if (Exercise().Type != TExerciseType::SentenceTraining)
        return;
    const int width = recognitionPanel_->MeasureText(SentenceTrainingText(Exercise())) +
                      GetLayoutMetric(LayoutMetric::RecognitionLeftMargin) +
                      GetLayoutMetric(LayoutMetric::RecognitionRightMargin);
    sentenceWidth_ = width;
    sentenceTooWide_ = width > PictureColumnLeft();
}

void TExerciseForm::ShowSentence()
{
    TSagiPanel& panel = *recognitionPanel_;
    if (Exercise().Type != TExerciseType::SentenceTraining) {
        panel.hide();
        return;
    }
    panel.SetColor(GetSchemeColor(SchemeColor::Background));
    panel.RepeatMode = true;
    panel.SetBounds(TRect::Bounds(GetLayoutMetric(LayoutMetric::RecognitionLeftMargin), SentenceTop, sentenceWidth_,
                                  SentenceHeight));
    panel.SetTextMargins(SentenceMargins);
    panel.SetTextAreaWidth(0);
    panel.SetAltLayout(false);
    panel.Clear();
    panel.SetText(SentenceTrainingText(Exercise()));
    panel.show();
    panel.raise();
    panel.PostClearSelection();
}
