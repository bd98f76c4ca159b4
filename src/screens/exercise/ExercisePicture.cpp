#include "screens/exercise/ExercisePicture.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/MediaNames.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

constexpr int InstructionBandHeight = 62;
constexpr int FadeLength = 30;

// A course without a picture for sentence trainings shows the exercise's own.
QString PictureName(const TExercise& exercise, bool sentenceTooWide)
{
    const QString& training = Settings().SentenceTrainingImage;
    if (exercise.Type == TExerciseType::SentenceTraining && !sentenceTooWide && !training.isEmpty())
        return training;
    return AnsiToWide(exercise.Image);
}

} // namespace

TRect GetPictureFrame(const TRect& layout)
{
    if (!IsDarkStyle() || layout.IsEmpty() || layout.Height() <= layout.Width())
        return layout;
    const int height = layout.Height() - InstructionBandHeight;
    const int width = int(Round(double(height) * layout.Width() / layout.Height()));
    return {layout.Right - width, layout.Bottom - height, layout.Right, layout.Bottom};
}

TExercisePicture::TExercisePicture(const TExercise& exercise, TColor background, bool sentenceTooWide)
    : frame_(GetPictureFrame(exercise.Layout.Picture))
{
    const QString name = PictureName(exercise, sentenceTooWide);
    if (name.isEmpty() || frame_.IsEmpty())
        return;
    const bool stretch = Settings().FaceLiftStyle || !Settings().DontStretchExerciseImage;
    bitmap_ =
        LoadPictureOrPlaceholder(BuildMediaFileName(name, ".tif"), {.Size = frame_.Size(), .Stretch = stretch}).Bitmap;
    FlattenBitmapOnColor(bitmap_, background);
    if (!exercise.Options.Has(ExerciseOption::NoPictureFading))
        fadeColor_ = background;
}

void TExercisePicture::Gray()
{
    if (!bitmap_.IsEmpty())
        GrayBitmap24(bitmap_);
}

void TExercisePicture::Draw(TCanvas& canvas) const
{
    if (bitmap_.IsEmpty())
        return;
    // Fading comes last, so that a grey picture still ends in the background's colour.
    TBitmap shown = bitmap_;
    if (fadeColor_ != clNone)
        FadeBitmapToColor(shown, shown.Height() > shown.Width() ? FadeEdge::Left : FadeEdge::Top, FadeLength,
                          fadeColor_);
    canvas.Draw(frame_.Left, frame_.Top, shown);
    if (Marked)
        canvas.FrameRect(frame_, OverlapColor);
}
