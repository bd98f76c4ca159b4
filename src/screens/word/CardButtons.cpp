#include "screens/word/CardButtons.h"

#include "base/images/Cursors.h"
#include "base/program/AppTexts.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictUtils.h"
#include "widgets/SharedPictures.h"

#include <QMouseEvent>

namespace {

constexpr TPoint LidOffset{4, 0};
constexpr int GenderButtonSize = 19;

constexpr int NeuterFlag = 1;
constexpr int FeminineFlag = 2;
constexpr int MasculineFlag = 4;

constexpr struct
{
    int Flag;
    int Caption;
} Genders[] = {{FeminineFlag, AppCaptionFemale}, {MasculineFlag, AppCaptionMale}, {NeuterFlag, AppCaptionNeuter}};

} // namespace

TEyeDisplay::TEyeDisplay(QWidget* parent, TPoint position) : TCustomControl(parent)
{
    SetBounds(TRect::Bounds(position, SharedBitmap(SharedImage::Eye).Size()));
    setCursor(GetProgramCursor(ProgramCursor::Link));
    hide();
}

void TEyeDisplay::SetClosed(bool closed)
{
    closed_ = closed;
    Invalidate();
}

void TEyeDisplay::Paint()
{
    DrawSharedImage(Canvas(), {}, SharedImage::Eye);
    if (closed_)
        DrawSharedImage(Canvas(), LidOffset, SharedImage::EyeLid);
}

void TEyeDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

TGenderButton::TGenderButton(QWidget* parent, TPoint position) : QToolButton(parent)
{
    setGeometry(position.X, position.Y, GenderButtonSize, GenderButtonSize);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(QPixmap::fromImage(SharedBitmap(SharedImage::Gender).ToImage()));
    setToolTip(GetAppText(AppSelectGender));
    hide();

    const int offered = GetLanguageFormCount(ProjectInterface().GetCourseLanguage());
    for (const auto& gender : Genders) {
        QAction* item = genderPopupMenu_.addAction(GetAppText(gender.Caption), this, [this, flag = gender.Flag] {
            genderFlags_ ^= flag;
            if (OnChange)
                OnChange();
        });
        item->setData(gender.Flag);
        item->setCheckable(true);
        item->setVisible(offered & gender.Flag);
    }
    connect(this, &QToolButton::clicked, this, [this] { genderPopupMenu_.popup(mapToGlobal(QPoint(0, height()))); });
}

void TGenderButton::SetGenderFlags(int flags)
{
    genderFlags_ = flags;
    for (QAction* item : genderPopupMenu_.actions())
        item->setChecked(flags & item->data().toInt());
}
